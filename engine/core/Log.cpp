/*
 * Sends log lines to stderr and to the registered captures, two paths with separate filters. Info,
 * Warning and Error go through Write, which checks the echo flag and the threshold for stderr,
 * then hands the line to the captures whatever those say. Debug lines branch off to stderr alone.
 * One mutex guards the list of captures and another in each capture guards its lines; Write takes
 * them in that order.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// A function-local static is built on first use, so a line logged during another file's static
// initialization still finds it ready.
std::mutex& CapturesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

std::atomic<bool> gEcho{true};

void WriteToStderr(LogLevel level, std::string_view text);

// What reaches stderr, read from SLABWAY_LOG once, at the first line.
LogLevel Threshold() {
  // The warning below calls WriteToStderr directly, since Log::Warning would re-enter Threshold
  // while this static is still being initialized.
  static const LogLevel threshold = [] {
    const char* value = std::getenv("SLABWAY_LOG");
    // An unset variable yields Info here, so value is not null in the message below.
    if (const auto level = Log::ThresholdFor(value)) return *level;
    WriteToStderr(LogLevel::Warning,
                  std::string("SLABWAY_LOG: \"") + value + "\" is not one of warn, info and debug; logging at info");
    return LogLevel::Info;
  }();
  return threshold;
}

// The level and the text only: the game's lines are asserted verbatim, and a
// timestamp would only get in the way of reading a run. One write a line, so
// lines from other threads never interleave with it.
void WriteToStderr(LogLevel level, std::string_view text) {
  const std::string_view name = level == LogLevel::Debug     ? "debug"
                                : level == LogLevel::Info    ? "info"
                                : level == LogLevel::Warning ? "warning"
                                                             : "error";
  std::string line;
  // The 4 covers "[", "] " and the newline: "info" with "hi" takes 4 + 2 + 4 = 10 bytes.
  line.reserve(name.size() + text.size() + 4);
  line.append("[").append(name).append("] ").append(text).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::optional<LogLevel> Log::ThresholdFor(const char* value) {
  if (!value || std::string_view(value) == "info") return LogLevel::Info;
  if (std::string_view(value) == "warn") return LogLevel::Warning;
  if (std::string_view(value) == "debug") return LogLevel::Debug;
  return std::nullopt;
}

void Log::Debug(std::string_view text) {
  if (gEcho && Threshold() == LogLevel::Debug) WriteToStderr(LogLevel::Debug, text);
}
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::SetEchoToStderr(bool echo) { gEcho = echo; }

void Log::Write(LogLevel level, std::string_view text) {
  if (level == LogLevel::Debug) return Debug(text);
  // Relies on LogLevel running from least to most severe: at warn, Info (1) >= Warning (2) fails.
  if (gEcho && level >= Threshold()) WriteToStderr(level, text);
  // Held through the loop, so a capture's destructor waits until delivery ends and no listed
  // pointer dangles.
  std::lock_guard lock(CapturesMutex());
  for (LogCapture* capture : Captures()) capture->Add(level, text);
}

LogCapture::LogCapture() {
  std::lock_guard lock(CapturesMutex());
  Captures().push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(CapturesMutex());
  auto& all = Captures();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void LogCapture::Add(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  // The lock covers the copy, so the caller's lines stay unchanged while other threads log.
  std::lock_guard lock(mutex_);
  return lines_;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == level && l.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
