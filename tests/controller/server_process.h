#pragma once
// The real server binary, started with no terminal (its standard input from /dev/null, its output
// into "console.txt") in a fresh temporary working directory, or in one the caller keeps.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "sanitizer_reports.h"
#include "simulator_stand_in.h"

class serverProcess {
 public:
  explicit serverProcess(const std::string& binary) {
    char pattern[] = "/tmp/melvaris-server-XXXXXX";
    directory = mkdtemp(pattern);
    start(binary);
  }
  // Starts the server in `workingDirectory`, which the caller keeps: it outlives the process, so a
  // later server can find what this one left there.
  serverProcess(const std::string& binary, const std::string& workingDirectory)
      : directory(workingDirectory), ownsDirectory(false) {
    start(binary);
  }
  serverProcess(const serverProcess&) = delete;
  serverProcess& operator=(const serverProcess&) = delete;
  ~serverProcess() {
    if (running()) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (ownsDirectory) std::filesystem::remove_all(directory);
  }

  // Connects `simulator`, retrying while the server starts; false when it never listened.
  bool connect(simulatorStandIn& simulator, std::chrono::seconds patience = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (simulator.connectToServer()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Waits until the process has ended or `patience` ran out; its exit code, or -1 when it did not
  // end normally in time.
  int waitForExit(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  void signal(int number) { kill(pid, number); }

  // True while the process has not ended.
  bool alive() {
    if (exited) return false;
    if (waitpid(pid, nullptr, WNOHANG) == pid) exited = true;
    return !exited;
  }

  // Ends the process at once, as a power cut would, and reaps it.
  void killAbruptly() {
    if (!alive()) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    exited = true;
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

  // The numbers of the server's open file descriptors.
  std::set<int> openDescriptorNumbers() const {
    std::set<int> opened;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
      opened.insert(std::stoi(entry.path().filename().string()));
    }
    return opened;
  }

  int openDescriptors() const { return static_cast<int>(openDescriptorNumbers().size()); }

  // The open descriptors once they have stayed the same for a while, as a closed connection's
  // session ends on the server's own time.
  int settledDescriptors() const {
    int settled = -1;
    for (int look = 0; look < 100; ++look) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const int now = openDescriptors();
      if (now == settled) return now;
      settled = now;
    }
    return settled;
  }

  // The lowest descriptor number the server has not opened. A thread waiting in accept has already
  // reserved the number its next connection gets, without it showing as open.
  int lowestUnopenedDescriptor() const {
    const std::set<int> opened = openDescriptorNumbers();
    int lowest = 0;
    while (opened.count(lowest) != 0) ++lowest;
    return lowest;
  }

  // Lowers the running server's cap on descriptor numbers; what it holds open stays open.
  bool capDescriptorsBelow(int number) {
    rlimit descriptors{};
    if (prlimit(pid, RLIMIT_NOFILE, nullptr, &descriptors) != 0) return false;
    descriptors.rlim_cur = static_cast<rlim_t>(number);
    return prlimit(pid, RLIMIT_NOFILE, &descriptors, nullptr) == 0;
  }

  // The reports of the sanitizer the server was built with, or "" when there is none.
  std::string sanitizerReport() const { return sanitizerReports::in(directory); }

  std::string path(const std::string& name) const { return directory + "/" + name; }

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
  bool running() const { return pid > 0 && !exited; }

  void start(const std::string& binary) {
    pid = fork();
    if (pid == 0) runServer(binary);
  }

  [[noreturn]] void runServer(const std::string& binary) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    std::freopen("/dev/null", "r", stdin);
    std::freopen("console.txt", "w", stdout);
    std::freopen("console.txt", "a", stderr);
    setsid();
    sanitizerReports::redirectIntoWorkingDirectory();
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  std::string directory;
  bool ownsDirectory = true;
  pid_t pid = -1;
  bool exited = false;
};
