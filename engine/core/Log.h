#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// Leveled log lines. Texts are written exactly as given (UTF-8), one per line,
/// to stderr and to every live LogCapture. Safe to call from any thread.
///
/// The environment variable SLABWAY_LOG sets what reaches stderr: "warn"
/// (warnings and errors), "info" (the default: also the game's own lines) or
/// "debug" (also Debug lines, which say what the engine reads and where). Any
/// other value is one warning line, and info stands. Captures receive every
/// line from Info up whatever the level; Debug lines go to stderr alone.
class Log {
 public:
  static void Debug(std::string_view text);
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  /// Stops the stderr copy (captures still receive lines); headless tools use it.
  static void SetEchoToStderr(bool echo);
  /// The lowest level that reaches stderr for a value of SLABWAY_LOG (null: unset), or
  /// nullopt for a value that is none of warn, info and debug.
  static std::optional<LogLevel> ThresholdFor(const char* value);
};

struct LogLine {
  LogLevel level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

/// Records every line logged while it lives (tests assert exact texts with it).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  /// Number of lines at `level` whose text equals `text` exactly.
  int Count(LogLevel level, std::string_view text) const;
  /// True when some line at `level` contains `fragment`.
  bool Contains(LogLevel level, std::string_view fragment) const;
  void Clear();

 private:
  friend class Log;
  void Add(LogLevel level, std::string_view text);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
