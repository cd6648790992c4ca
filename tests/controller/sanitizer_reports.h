#pragma once
// Sanitizer reports of a server binary run by an end-to-end test. Each sanitizer writes its report
// into a file of the server's working directory instead of its standard error, where a terminal or
// the console capture would hide it from the test; a test fails when any such file exists.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sanitizerReports {

// The sanitizer run time appends "." and the process id to this name.
constexpr const char* fileStem = "sanitizer_report";

// Sets the environment that the server process will inherit: keeps whatever options it gives and
// adds where the report goes, relative to the server's working directory. Taking effect only when a
// process starts, it leaves the calling process's own reports where they were.
inline void redirectIntoWorkingDirectory() {
  const std::string redirection = std::string("log_path=") + fileStem;
  for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
    const char* given = getenv(variable);
    std::string options = given == nullptr ? "" : given;
    if (options.find(redirection) != std::string::npos) continue;
    options += (options.empty() ? "" : ":") + redirection;
    setenv(variable, options.c_str(), 1);
  }
}

// Every report in `directory`, or "" when there is none.
inline std::string in(const std::filesystem::path& directory) {
  std::string reports;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename().string().rfind(fileStem, 0) != 0) continue;
    std::ifstream file(entry.path());
    std::ostringstream text;
    text << file.rdbuf();
    reports += text.str();
  }
  return reports;
}

}  // namespace sanitizerReports
