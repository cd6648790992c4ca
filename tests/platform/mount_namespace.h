#pragma once
// A mount namespace of its own for the calling process, with every mount in it private: what is
// mounted there afterwards is seen by that process and the processes it starts alone, and goes
// with them. Making one needs the superuser.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace mountNamespace {

// Whether this process may make one.
inline bool possible() { return geteuid() == 0; }

// Moves the calling process into a new mount namespace and makes every mount in it private; false
// when either failed. REQUIRES: the process runs one thread (a child process of a test).
inline bool enterOwn() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace mountNamespace
