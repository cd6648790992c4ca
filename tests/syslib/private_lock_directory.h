#pragma once
// A fresh root for the named semaphores' lock directory while this lives: the per-user lock
// directory is made under it through the platform layer's test hook, and the root goes afterwards
// with every lock file in it, so that no test leaves a file in the user's own lock directory.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/lock_directory.h"

class privateLockDirectory {
 public:
  privateLockDirectory() : temporaryRoot(freshDirectory()) {
    previousTemporaryRoot = platform::replace_temporary_root(temporaryRoot.c_str());
  }
  ~privateLockDirectory() {
    platform::replace_temporary_root(previousTemporaryRoot);
    std::filesystem::remove_all(temporaryRoot);
  }
  privateLockDirectory(const privateLockDirectory&) = delete;
  privateLockDirectory& operator=(const privateLockDirectory&) = delete;

  // The per-user lock directory under the fresh root.
  std::string lockDirectory() const { return temporaryRoot + "/melvaris-semaphores-" + std::to_string(getuid()); }

  const std::string temporaryRoot;

 private:
  static std::string freshDirectory() {
    char pattern[] = "/tmp/semaphore_dir_XXXXXX";
    return mkdtemp(pattern);
  }

  const char* previousTemporaryRoot = nullptr;
};
