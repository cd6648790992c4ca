#pragma once
// The real server binary, started with no terminal (its standard input from /dev/null, its output
// into "console.txt") in a fresh temporary working directory, or in one the caller keeps. Each
// server gets a lock directory of its own, so that no other server of the user, in a test or not,
// shares its locks. The console signals start at their defaults whatever the test was started
// with, unless the test asks for some to be ignored.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "network_namespace.h"
#include "sanitizer_reports.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"

class serverProcess {
 public:
  // A failure to make the directory or the process leaves a server that never listens: connect()
  // is false and end() says why.
  explicit serverProcess(const std::string& binary) { startInAFreshDirectory(binary); }
  // Starts the server in `workingDirectory`, which the caller keeps: it outlives the process, so a
  // later server can find what this one left there.
  serverProcess(const std::string& binary, const std::string& workingDirectory)
      : directory(workingDirectory), ownsDirectory(false) {
    start(binary);
  }
  // Starts the server in a fresh working directory and a network namespace of its own, where only
  // it listens on the loopback address; connect() reaches it there. Making the namespace needs the
  // superuser: without it the server never starts (see ownNetworkPossible).
  struct inOwnNetwork {};
  serverProcess(const std::string& binary, inOwnNetwork) : ownNetwork(true) { startInAFreshDirectory(binary); }
  // Starts the server in a fresh working directory with the caller's lock directory, which the
  // caller keeps, so that it can hold one of the server's locks before the server starts.
  struct withLockDirectory {
    std::string path;
  };
  serverProcess(const std::string& binary, const withLockDirectory& locks)
      : lockDirectory(locks.path), ownsLockDirectory(false) {
    startInAFreshDirectory(binary);
  }
  // Starts the server in a fresh working directory with the console signals `numbers` ignored, as
  // `nohup` or a shell without job control would start it.
  struct ignoringSignals {
    std::vector<int> numbers;
  };
  serverProcess(const std::string& binary, const ignoringSignals& ignored) : ignoredSignals(ignored.numbers) {
    startInAFreshDirectory(binary);
  }
  serverProcess(const serverProcess&) = delete;
  serverProcess& operator=(const serverProcess&) = delete;
  // Ends the server as end() does, then removes the working directory when it made it, and the lock directory.
  ~serverProcess() {
    std::string problems = end();
    if (ownsDirectory && !directory.empty()) problems += serverTeardown::removeDirectory(directory);
    if (ownsLockDirectory && !lockDirectory.empty()) problems += serverTeardown::removeDirectory(lockDirectory);
    if (!problems.empty()) std::fprintf(stderr, "%s", problems.c_str());
  }

  // Ends the process if it still runs (a failed test may leave it so), waits until it has ended
  // and port 1230 is free again. "" when both happened, else what did not. A test calls it before
  // it reads what only an ended server has written (its sanitizer reports); calling it again
  // costs nothing.
  std::string end() {
    if (pid <= 0) return "the server process was never started\n";
    if (!exited) {
      kill(pid, SIGKILL);
      if (!reaped(serverTeardown::endPatience)) return "the killed server process did not end\n";
    }
    // A network of its own ended with the server, and its port with it.
    return ownNetwork ? "" : serverTeardown::portReleased();
  }

  // Whether this process may give a server a network namespace of its own.
  static bool ownNetworkPossible() { return networkNamespace::possible(); }

  // Connects `simulator`, retrying while the server starts; false when it never listened or ended.
  bool connect(simulatorStandIn& simulator, std::chrono::seconds patience = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // Whatever listens once this server has ended (or never started) is not this server.
    while (std::chrono::steady_clock::now() < deadline && alive()) {
      if (connectInItsNetwork(simulator)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Waits until the process has ended or `patience` ran out; its exit code, or -1 when it did not
  // end normally in time.
  int waitForExit(std::chrono::milliseconds patience) {
    if (!reaped(patience)) return -1;
    return WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : -1;
  }

  void signal(int number) {
    if (running()) kill(pid, number);
  }

  // True while the process runs: started and not ended.
  bool alive() { return pid > 0 && !reaped(std::chrono::milliseconds(0)); }

  // Ends the process at once, as a power cut would, and reaps it.
  void killAbruptly() {
    if (!alive()) return;
    kill(pid, SIGKILL);
    reaped(serverTeardown::endPatience);
  }

  // Whether signal `number` waits to be taken, by the process or by one of its threads.
  bool hasPending(int number) const {
    return anyThreadStatusHas("ShdPnd:", number) || anyThreadStatusHas("SigPnd:", number);
  }

  // Whether the process ignores signal `number` and its main thread, to which a signal sent to the
  // process goes first, does not block it: the kernel then drops the signal as it is sent, and
  // nothing can come of it later. Other threads may block it (a sanitizer's own threads block all).
  bool dropsOnArrival(int number) const {
    return statusMaskHas(processPath("status"), "SigIgn:", number).value_or(false) &&
           !statusMaskHas(processPath("status"), "SigBlk:", number).value_or(true);
  }

  // The server's resident memory in kibibytes, or -1 when it cannot be read.
  long residentKibibytes() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
  }

  // The numbers of the server's open file descriptors; none once it has ended.
  std::set<int> openDescriptorNumbers() const { return descriptorNumbersNow().value_or(std::set<int>{}); }

  int openDescriptors() const { return static_cast<int>(openDescriptorNumbers().size()); }

  // What each of the server's open descriptors refers to now: a file's path, or "socket:[<inode>]".
  std::vector<std::string> openFiles() const {
    std::vector<std::string> files;
    for (int number : openDescriptorNumbers()) {
      const std::string target = descriptorTarget(number);
      if (!target.empty()) files.push_back(target);
    }
    return files;
  }

  // The numbers of the open descriptors once they have read the same several times in a row, as a
  // closed connection's session ends on the server's own time; nothing when they did not settle
  // within `patience` or could not be read (the process has ended).
  std::optional<std::set<int>> settledDescriptorNumbers(std::chrono::milliseconds patience = settlePatience) const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::optional<std::set<int>> settled = descriptorNumbersNow();
    int sameReads = 1;
    while (settled && sameReads < settledReads) {
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(settleReadPause);
      const std::optional<std::set<int>> now = descriptorNumbersNow();
      sameReads = now == settled ? sameReads + 1 : 1;
      settled = now;
    }
    return settled;
  }

  // The count of settledDescriptorNumbers(), or -1 when they never settled.
  int settledDescriptors() const {
    const std::optional<std::set<int>> settled = settledDescriptorNumbers();
    return settled ? static_cast<int>(settled->size()) : -1;
  }

  // Makes the server's accept fail, as a failure of the system would: shuts its listening socket
  // down through a copy of its descriptor. False when the socket or the copy could not be had.
  bool failItsAccept() const {
    const int listening = listeningDescriptor();
    if (listening < 0) return false;
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (process < 0) return false;
    const int copy = static_cast<int>(syscall(SYS_pidfd_getfd, process, listening, 0));
    close(process);
    if (copy < 0) return false;
    const bool shut = shutdown(copy, SHUT_RD) == 0;
    close(copy);
    return shut;
  }

  // The reports of the sanitizer the server was built with, or "" when there is none.
  std::string sanitizerReport() const { return sanitizerReports::in(directory); }

  std::string path(const std::string& name) const { return directory + "/" + name; }

  // The server's lock directory: its own unless the caller gave one.
  const std::string& locks() const { return lockDirectory; }

  std::string fileText(const std::string& name) const {
    std::ifstream file(path(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // The name of the first file in the working directory that starts with `prefix`, or "".
  std::string fileStartingWith(const std::string& prefix) const {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) return name;
    }
    return "";
  }

 private:
  static constexpr int settledReads = 5;
  // The kernel's code for a listening socket in its table of TCP sockets.
  static constexpr const char* listenState = "0A";
  static constexpr std::chrono::milliseconds settleReadPause{100};
  static constexpr std::chrono::seconds settlePatience{20};

  bool running() const { return pid > 0 && !exited; }

  std::string processPath(const std::string& name) const { return "/proc/" + std::to_string(pid) + "/" + name; }

  // Whether the signal mask on line `field` of the status file at `path` holds signal `number`;
  // nothing when the file or the line cannot be read.
  static std::optional<bool> statusMaskHas(const std::string& path, const std::string& field, int number) {
    std::ifstream status(path);
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind(field, 0) != 0) continue;
      const unsigned long long mask = std::stoull(line.substr(field.size()), nullptr, 16);
      return (mask >> (number - 1) & 1) != 0;
    }
    return std::nullopt;
  }

  // Whether the mask on line `field` of any thread's status holds signal `number`; a thread that
  // ended meanwhile holds nothing.
  bool anyThreadStatusHas(const std::string& field, int number) const {
    std::error_code failure;
    std::filesystem::directory_iterator thread(processPath("task"), failure);
    for (; !failure && thread != std::filesystem::directory_iterator(); thread.increment(failure)) {
      if (statusMaskHas(thread->path().string() + "/status", field, number).value_or(false)) return true;
    }
    return false;
  }

  // A failure to make the directory leaves a server that never starts.
  void startInAFreshDirectory(const std::string& binary) {
    char pattern[] = "/tmp/melvaris-server-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    directory = pattern;
    start(binary);
  }

  void start(const std::string& binary) {
    char pattern[] = "/tmp/melvaris-locks-XXXXXX";
    if (ownsLockDirectory) {
      if (mkdtemp(pattern) == nullptr) return;
      lockDirectory = pattern;
    }
    int networkReady[2];
    if (pipe2(networkReady, O_CLOEXEC) != 0) return;
    pid = fork();
    if (pid == 0) {
      if (ownNetwork && !networkNamespace::enterOwn()) _exit(126);
      close(networkReady[1]);
      runServer(binary);
    }
    // The byte never comes: the pipe closes when the child has its network, at its exec or its end.
    close(networkReady[1]);
    char never = 0;
    while (read(networkReady[0], &never, 1) < 0 && errno == EINTR) {
    }
    close(networkReady[0]);
  }

  // Connects from a thread that joined the server's network namespace; the socket stays there.
  bool connectInItsNetwork(simulatorStandIn& simulator) {
    if (!ownNetwork) return simulator.connectToServer();
    bool connected = false;
    std::thread joiner([&] {
      const int network = open(("/proc/" + std::to_string(pid) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
      if (network < 0) return;
      if (setns(network, CLONE_NEWNET) == 0) connected = simulator.connectToServer();
      close(network);
    });
    joiner.join();
    return connected;
  }

  // True once the process has ended and been reaped, waiting at most `patience` for it.
  bool reaped(std::chrono::milliseconds patience) {
    if (!running()) return exited;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      if (waitpid(pid, &exitStatus, WNOHANG) == pid) {
        exited = true;
        return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // The open descriptors' numbers as they stand now; nothing when they cannot be read.
  std::optional<std::set<int>> descriptorNumbersNow() const {
    if (pid <= 0) return std::nullopt;
    std::error_code failure;
    std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", failure);
    std::set<int> opened;
    for (; !failure && entry != std::filesystem::directory_iterator(); entry.increment(failure)) {
      opened.insert(std::stoi(entry->path().filename().string()));
    }
    if (failure) return std::nullopt;
    return opened;
  }

  static bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  // The server's descriptor of its socket listening on port 1230, or -1.
  int listeningDescriptor() const {
    const std::string inode = listeningSocketInode();
    if (inode.empty()) return -1;
    for (int number : openDescriptorNumbers()) {
      if (descriptorTarget(number) == "socket:[" + inode + "]") return number;
    }
    return -1;
  }

  // What the server's descriptor `number` refers to, or "" when it cannot be read.
  std::string descriptorTarget(int number) const {
    std::error_code failure;
    const auto target =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(number), failure);
    return failure ? "" : target.string();
  }

  // The inode of the server's socket that listens on port 1230, from the kernel's table of its
  // network's sockets; "" when there is none.
  std::string listeningSocketInode() const {
    char portInTable[8];
    std::snprintf(portInTable, sizeof portInTable, ":%04X", static_cast<unsigned>(simulatorStandIn::serverPort));
    std::ifstream table("/proc/" + std::to_string(pid) + "/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, user, timeouts, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user >> timeouts >> inode;
      if (state == listenState && endsWith(local, portInTable)) return inode;
    }
    return "";
  }

  [[noreturn]] void runServer(const std::string& binary) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    std::freopen("/dev/null", "r", stdin);
    std::freopen("console.txt", "w", stdout);
    std::freopen("console.txt", "a", stderr);
    setsid();
    for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) ::signal(number, SIG_DFL);
    for (const int number : ignoredSignals) ::signal(number, SIG_IGN);
    setenv("MELVARIS_LOCK_DIR", lockDirectory.c_str(), 1);
    sanitizerReports::redirectIntoWorkingDirectory();
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  std::string directory;
  bool ownsDirectory = true;
  bool ownNetwork = false;
  std::string lockDirectory;
  bool ownsLockDirectory = true;
  std::vector<int> ignoredSignals;
  pid_t pid = -1;
  bool exited = false;
  int exitStatus = 0;
};
