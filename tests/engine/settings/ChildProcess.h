#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` in a child process that exits with its result (0 = success). The child must
// not return into the test runner, and it opens its own store: a connection never crosses fork.
template <class Body>
pid_t Spawn(Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

// The child's exit code, or 128 + the signal that ended it.
inline int ExitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
