#pragma once
// Test support: work run in a child process, as another server or another user would run it. A
// user is named by numeric ids alone, so none needs an entry in the user database; only root may
// become one.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>

namespace platform_test {

// Runs `work` in a child process; its exit code, or -1 when it ended otherwise.
inline int exitCodeInChild(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs `work` in a child process; the text it returned, or "" when the child ended otherwise.
inline std::string textFromChild(const std::function<std::string()>& work) {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const std::string text = work();
    const bool written = ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(channel[1]);
  std::string text;
  char part[256];
  for (ssize_t size; (size = ::read(channel[0], part, sizeof part)) > 0;) {
    text.append(part, static_cast<std::size_t>(size));
  }
  ::close(channel[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return text;
}

// Whether this process may become another user.
inline bool mayBecomeAnotherUser() { return ::geteuid() == 0; }

// Makes this process, for good, the user `user` whose only group is `group`; false when the system
// refuses. REQUIRES: mayBecomeAnotherUser(); called in a child process.
inline bool becomeUser(uid_t user, gid_t group) {
  return ::setgroups(1, &group) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0;
}

}  // namespace platform_test
