#pragma once
// A job of a pseudo terminal for the tests: a body run in a process whose controlling terminal is
// the pseudo terminal, as its foreground job or as a job in its background, as a shell runs them.
// What the body returns comes back as the job's outcome; a job that the system stops, as it stops a
// job in the background that uses the terminal, is killed and comes back as stopped.

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

enum class jobPlace { foreground, background };

// What became of a job: its body's code, or one of these.
enum jobOutcome : int { jobStopped = 100, jobNotStarted = 101, jobNeverEnded = 102 };

namespace terminalJob {

// Far longer than any body of the tests takes; a body that waits for the terminal never ends.
constexpr auto patience = std::chrono::seconds(10);

inline void waitALittle() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// The outcome of `job`, which ends or stops; one that does neither within the patience is killed.
// `meanwhile` runs between two looks at the job, and takes a little while.
inline int outcomeOf(pid_t job, const std::function<void()>& meanwhile = waitALittle) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(job, &status, WNOHANG | WUNTRACED)) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(job, SIGKILL);
      waitpid(job, &status, 0);
      return jobNeverEnded;
    }
    meanwhile();
  }
  if (ended < 0) return jobNotStarted;
  if (WIFSTOPPED(status)) {
    kill(job, SIGKILL);
    waitpid(job, &status, 0);
    return jobStopped;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : jobNeverEnded;
}

// In a new session of its own, the terminal becomes the controlling terminal, and the session's
// leader its foreground job. A job in the background is a child in a process group of its own,
// which the leader, its parent in the same session, keeps from being orphaned.
[[noreturn]] inline void leadSession(int terminal, jobPlace place, const std::function<int()>& body) {
  if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(jobNotStarted);
  if (place == jobPlace::foreground) _exit(body());
  const pid_t job = fork();
  if (job == 0) {
    if (setpgid(0, 0) != 0) _exit(jobNotStarted);
    _exit(body());
  }
  _exit(job < 0 ? jobNotStarted : outcomeOf(job));
}

}  // namespace terminalJob

// Runs `body` as a job of `terminal` at `place`; returns its outcome.
inline int runAsJobOf(int terminal, jobPlace place, const std::function<int()>& body) {
  const pid_t leader = fork();
  if (leader == 0) terminalJob::leadSession(terminal, place, body);
  if (leader < 0) return jobNotStarted;
  return terminalJob::outcomeOf(leader);
}
