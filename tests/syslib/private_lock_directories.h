#pragma once
// Fresh lock directories for the named semaphores a test makes: the runtime directory and the
// temporary root both point at new directories while this lives, and both go afterwards with every
// lock file in them, so that no test leaves a file in the user's own lock directory.

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/named_semaphore.h"

class privateLockDirectories {
 public:
  privateLockDirectories() : runtimeRoot(freshDirectory()), temporaryRoot(freshDirectory()) {
    const char* previous = std::getenv(runtimeVariable);
    hadPreviousRuntime = previous != nullptr;
    if (hadPreviousRuntime) previousRuntime = previous;
    setenv(runtimeVariable, runtimeRoot.c_str(), 1);
    previousTemporaryRoot = platform::replace_temporary_root(temporaryRoot.c_str());
  }
  ~privateLockDirectories() {
    platform::replace_temporary_root(previousTemporaryRoot);
    if (hadPreviousRuntime) {
      setenv(runtimeVariable, previousRuntime.c_str(), 1);
    } else {
      unsetenv(runtimeVariable);
    }
    std::filesystem::remove_all(runtimeRoot);
    std::filesystem::remove_all(temporaryRoot);
  }
  privateLockDirectories(const privateLockDirectories&) = delete;
  privateLockDirectories& operator=(const privateLockDirectories&) = delete;

  // The lock directory that the runtime directory holds, and the per-user one under the temporary root.
  std::string runtimeLockDirectory() const { return runtimeRoot + "/melvaris-semaphores"; }
  std::string temporaryLockDirectory() const {
    return temporaryRoot + "/melvaris-semaphores-" + std::to_string(getuid());
  }

  const std::string runtimeRoot;
  const std::string temporaryRoot;

 private:
  static constexpr const char* runtimeVariable = "XDG_RUNTIME_DIR";

  static std::string freshDirectory() {
    char pattern[] = "/tmp/semaphore_dir_XXXXXX";
    return mkdtemp(pattern);
  }

  bool hadPreviousRuntime = false;
  std::string previousRuntime;
  const char* previousTemporaryRoot = nullptr;
};
