#pragma once

// Launching the game binary from a benchmark: the wall time from exec to its
// exit, and what it printed when asked for.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace bench_support {

struct Launched {
  double milliseconds = -1.0;  // negative: it did not exit cleanly
  std::string output;          // stdout, when kept
};

/// A scratch folder for one benchmark program, made on first use.
inline const std::filesystem::path& Scratch(const char* name) {
  static const std::filesystem::path dir = [name] {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return std::filesystem::temp_directory_path();
    return std::filesystem::path(pattern);
  }();
  return dir;
}

/// Runs `binary` with `arguments` to its exit; stderr is dropped, stdout too
/// unless `outputFile` is given, where it is written and then read back.
inline Launched LaunchGame(const char* binary, const std::vector<std::string>& arguments,
                           const std::filesystem::path& outputFile = {}) {
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const std::string out = outputFile.empty() ? std::string("/dev/null") : outputFile.string();
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  Launched result;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, pointers[0], &files, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return result;
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;
  result.milliseconds = ms;
  if (!outputFile.empty()) {
    std::ifstream in(outputFile);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return result;
}

}  // namespace bench_support
