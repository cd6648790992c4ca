// Logs that are globals of a program and cannot be opened where it runs: their error lines come
// out while the program's globals are still being made, and the program goes on to end normally.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs `binary` in `directory` with its standard output into "output.txt" there; its exit code, or
// -1 when it did not end normally.
int runIn(const std::filesystem::path& directory, const char* binary) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0 || std::freopen("output.txt", "w", stdout) == nullptr) _exit(127);
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream stream(file);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

TEST(myLogBeforeMain, GlobalLogsThatCannotOpenPrintTheirErrorLinesAndTheProgramEndsNormally) {
  char pattern[] = "/tmp/log_before_main_XXXXXX";
  const std::filesystem::path directory = mkdtemp(pattern);
  std::filesystem::create_directory(directory / "named.log");
  std::filesystem::create_directory(directory / "syslog.log");

  EXPECT_EQ(runIn(directory, LOGS_BEFORE_MAIN_BINARY), 0);
  EXPECT_EQ(contentOf(directory / "output.txt"),
            "ERROR: Log file named.log could not be opened for write access.\n"
            "ERROR: Log file syslog.log could not be opened for write access.\n");
  std::filesystem::remove_all(directory);
}

}  // namespace
