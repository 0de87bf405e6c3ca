#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Leveled log lines. Texts are written exactly as given (UTF-8), one per line,
/// to stderr and to every live LogCapture. Safe to call from any thread.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  /// Stops the stderr copy (captures still receive lines); headless tools use it.
  static void SetEchoToStderr(bool echo);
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
