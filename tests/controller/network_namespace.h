#pragma once
// A network namespace of its own for the calling thread, with its loopback interface up: a server
// started there listens on port 1230 without meeting any other. Threads and processes it starts
// afterwards share it. Making one needs the superuser.

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace networkNamespace {

// Whether this process may make one.
inline bool possible() { return geteuid() == 0; }

// Moves the calling thread into a new network namespace and brings its loopback interface up;
// false when either failed.
inline bool enterOwn() {
  if (unshare(CLONE_NEWNET) != 0) return false;
  const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (control < 0) return false;
  ifreq loopback{};
  std::snprintf(loopback.ifr_name, sizeof loopback.ifr_name, "lo");
  bool up = ioctl(control, SIOCGIFFLAGS, &loopback) == 0;
  loopback.ifr_flags |= IFF_UP;
  up = up && ioctl(control, SIOCSIFFLAGS, &loopback) == 0;
  close(control);
  return up;
}

}  // namespace networkNamespace
