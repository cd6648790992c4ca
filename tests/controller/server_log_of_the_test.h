#pragma once
// The server log of a test, in a directory of its own.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "syslib/server_globals.h"

// The server log goes into a file of the test's own while it lives, and back to "server.log" after.
class serverLogOfTheTest {
 public:
  serverLogOfTheTest() {
    char pattern[] = "/tmp/melvaris-server-log-XXXXXX";
    directory = mkdtemp(pattern);
    const std::lock_guard<std::mutex> logLines(serverLogGuard);
    serverLog.open(directory + "/server.log");
  }
  serverLogOfTheTest(const serverLogOfTheTest&) = delete;
  serverLogOfTheTest& operator=(const serverLogOfTheTest&) = delete;
  ~serverLogOfTheTest() {
    {
      const std::lock_guard<std::mutex> logLines(serverLogGuard);
      serverLog.openAppend("server.log");
    }
    std::filesystem::remove_all(directory);
  }

  std::string text() const {
    {
      const std::lock_guard<std::mutex> logLines(serverLogGuard);
      serverLog.flush();
    }
    std::ifstream file(directory + "/server.log");
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }

 private:
  std::string directory;
};
