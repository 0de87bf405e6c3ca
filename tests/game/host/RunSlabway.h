#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/TempDir.h"

struct Outcome {
  int exitCode;
  std::string output;  // stdout and stderr
};

// Runs `command` in the shell; its stdout and stderr together.
inline Outcome Shell(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, "popen failed"};
  std::string output;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Runs the slabway binary with `args` after `env` (VAR=value words for env(1)), on the data
// folder `data`, for at most `seconds` of wall time.
inline Outcome Slabway(const std::string& env, const std::string& args, const testing_support::TempDir& data,
                       int seconds = 60) {
  // timeout: a mode that wrongly opened a window, or a read that blocks, would otherwise never end.
  return Shell("timeout " + std::to_string(seconds) + " env " + env + " " SLABWAY_BINARY " --data-dir " +
               data.Path().string() + " " + args);
}
