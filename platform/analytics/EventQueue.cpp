#include "platform/analytics/EventQueue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "platform/common/ServiceSettings.h"

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// The id of a line that is an event: a JSON object with a text "id", nested no deeper than the
// game's events are. Other lines (torn by a power cut, or edited by hand) are not events.
std::string IdOf(const std::string& line) {
  // Once a line goes too deep the parser callback refuses everything after, so no deep tree is
  // built. Malformed text yields a discarded value instead of an exception, which the is_object
  // test turns into an empty id, meaning not an event.
  constexpr int kDeepest = 4;
  bool tooDeep = false;
  const nlohmann::json event = nlohmann::json::parse(
      line,
      [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        tooDeep = tooDeep || depth > kDeepest;
        return !tooDeep;
      },
      false);
  if (tooDeep || !event.is_object() || !event.contains("id") || !event["id"].is_string()) return {};
  return event["id"].get<std::string>();
}

// A count as the queue writes it: digits only (a line break after them is fine), within 64 bits.
std::optional<uint64_t> Count(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  uint64_t count = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, count);
  // Trailing text is refused: "12x" parses as 12 but stops before the x. A value past 64 bits sets
  // the error.
  if (error != std::errc() || text.empty() || text.front() == '-' || stop != end) return std::nullopt;
  return count;
}

}  // namespace

EventQueue::EventQueue(std::filesystem::path folder, size_t capacity)
    : folder_(std::move(folder)), file_(folder_ / kEventsFile), capacity_(std::max<size_t>(capacity, 1)) {}

EventQueue::~EventQueue() {
  if (fd_ >= 0) ::close(fd_);
}

bool EventQueue::Open(std::string& error) {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) return true;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  struct stat info {};
  std::string why;
  if (::stat(file_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    why = "not a regular file";
  } else {
    // Non-blocking, so that a FIFO put in the file's place meanwhile cannot stall the open either.
    fd_ = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd_ < 0) {
      error = "cannot write " + file_.string() + ": " + std::strerror(errno);
      return false;
    }
    if (::fstat(fd_, &info) != 0)
      why = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
      why = "not a regular file";
    else if (static_cast<unsigned long long>(info.st_size) > kLargestFile)
      why = "larger than " + std::to_string(kLargestFile >> 20) + " MiB, far more than the queue ever holds";
  }
  if (!why.empty()) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    error = file_.string() + ": " + why + "; nothing is logged until it is moved away";
    return false;
  }
  size_t skipped = 0;
  size_ = ReadLines(&skipped).size();
  if (skipped > 0)
    engine::Log::Warning("analytics: " + file_.string() + ": skipped " + std::to_string(skipped) +
                         " lines that are not events (torn by a power cut, or edited)");
  const std::filesystem::path droppedFile = folder_ / kDroppedFile;
  const auto text = engine::ReadRegularFile(droppedFile, 64, why);
  if (text) {
    if (auto count = Count(*text))
      dropped_ = *count;
    else
      engine::Log::Error("analytics: " + droppedFile.string() + " does not hold a count; counting from 0");
  } else if (why != "not found") {
    engine::Log::Error("analytics: " + droppedFile.string() + ": " + why + "; counting from 0");
  }
  return true;
}

bool EventQueue::IsOpen() const {
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

std::vector<std::string> EventQueue::ReadLines(size_t* skipped) const {
  std::string why;
  const auto text = engine::ReadRegularFile(file_, kLargestFile, why);
  return text ? EventLines(*text, skipped) : std::vector<std::string>();
}

std::vector<std::string> EventQueue::EventLines(const std::string& text, size_t* skipped) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!IdOf(line).empty())
      lines.push_back(std::move(line));
    else if (skipped && !line.empty())
      ++*skipped;
  }
  return lines;
}

// The file without some of its events, made in two steps so that an Append waits for a few
// bytes and never for the whole file: the events up to now are read, edited and written to a
// new file and synced without the lock; under it, the lines appended meanwhile are copied over
// and the new file takes the old one's place.
bool EventQueue::Rewrite(const std::function<void(std::vector<std::string>&)>& edit) {
  std::lock_guard rewriting(rewriteMutex_);
  off_t upTo = 0;
  {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return false;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return false;
    upTo = info.st_size;
  }
  std::string why;
  auto text = engine::ReadRegularFile(file_, kLargestFile, why);
  if (!text) text.emplace();
  text->resize(std::min<size_t>(text->size(), static_cast<size_t>(upTo)));
  // A line torn at that point is whole in the copy below.
  text->resize(text->rfind('\n') == std::string::npos ? 0 : text->rfind('\n') + 1);
  const size_t copied = text->size();
  std::vector<std::string> lines = EventLines(*text, nullptr);
  edit(lines);
  std::string kept;
  for (const auto& line : lines) kept += line + '\n';
  const std::filesystem::path temp = file_.string() + ".tmp";
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const auto fail = [&](const std::string& what) {
    engine::Log::Error("analytics: cannot rewrite " + file_.string() + " (" + what + ": " + std::strerror(errno) + ")");
    if (out >= 0) ::close(out);
    ::unlink(temp.c_str());
    return false;
  };
  if (out < 0 || !WriteAll(out, kept) || ::fsync(out) != 0) return fail("writing " + temp.string());

  std::lock_guard lock(mutex_);
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return fail("reading it");
  std::string tail(static_cast<size_t>(std::max<off_t>(info.st_size - static_cast<off_t>(copied), 0)), '\0');
  if (!tail.empty() &&
      ::pread(fd_, tail.data(), tail.size(), static_cast<off_t>(copied)) != static_cast<ssize_t>(tail.size()))
    return fail("reading it");
  if ((!tail.empty() && (!WriteAll(out, tail) || ::fsync(out) != 0)) || ::close(out) != 0) {
    ::unlink(temp.c_str());
    engine::Log::Error("analytics: cannot rewrite " + file_.string() + " (writing " + temp.string() + ": " +
                       std::strerror(errno) + ")");
    return false;
  }
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    engine::Log::Error("analytics: cannot replace " + file_.string() + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // The rename replaced the file; appends must go to the new one.
  ::close(fd_);
  fd_ = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  size_ = lines.size() + EventLines(tail, nullptr).size();
  return fd_ >= 0;
}

void EventQueue::StoreDropped() {
  std::string error;
  if (!WriteFileAtomically(folder_ / kDroppedFile, std::to_string(dropped_), error))
    engine::Log::Error("analytics: " + error);
}

bool EventQueue::Append(const nlohmann::json& event) {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return false;
  // A line torn at the end of the file (a full disk, a power cut) is ended first, so the event
  // does not join it and go unread with it.
  struct stat info {};
  char last = '\n';
  if (::fstat(fd_, &info) == 0 && info.st_size > 0 && ::pread(fd_, &last, 1, info.st_size - 1) != 1) last = '\n';
  const std::string line = (last == '\n' ? "" : "\n") + event.dump() + '\n';
  if (!WriteAll(fd_, line)) {
    const int error = errno;
    // Cut off what reached the file of this line.
    if (info.st_size >= 0 && ::ftruncate(fd_, info.st_size) != 0) {
      // The next append ends the fragment instead.
    }
    engine::Log::Error("analytics: cannot append to " + file_.string() + ": " + std::strerror(error) +
                       "; the event is lost");
    return false;
  }
  ++size_;
  return true;
}

bool EventQueue::Full() const {
  std::lock_guard lock(mutex_);
  return size_ > capacity_ + capacity_ / 8;
}

void EventQueue::Trim() {
  if (!Full()) return;
  size_t drop = 0;
  const bool rewritten = Rewrite([&](std::vector<std::string>& lines) {
    drop = lines.size() > capacity_ ? lines.size() - capacity_ : 0;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(drop));
  });
  if (!rewritten) return;
  uint64_t dropped = 0;
  {
    std::lock_guard lock(mutex_);
    dropped = dropped_ += drop;
  }
  std::string error;
  if (!WriteFileAtomically(folder_ / kDroppedFile, std::to_string(dropped), error))
    engine::Log::Error("analytics: " + error);
  engine::Log::Warning("analytics: the event queue is full; dropped the " + std::to_string(drop) + " oldest events (" +
                       std::to_string(dropped) + " not yet reported)");
}

std::vector<nlohmann::json> EventQueue::Oldest(size_t count) const {
  std::lock_guard lock(mutex_);
  std::vector<nlohmann::json> events;
  for (const auto& line : ReadLines()) {
    if (events.size() == count) break;
    events.push_back(nlohmann::json::parse(line));
  }
  return events;
}

void EventQueue::Remove(const std::set<std::string>& ids) {
  Rewrite([&](std::vector<std::string>& lines) {
    std::erase_if(lines, [&](const std::string& line) { return ids.count(IdOf(line)) > 0; });
  });
}

// Answered from memory, so the uploader's wait can test it without reading the file.
size_t EventQueue::Size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

uint64_t EventQueue::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void EventQueue::ForgetDropped(uint64_t count) {
  std::lock_guard lock(mutex_);
  // Clamped so that the unsigned count cannot wrap below 0.
  dropped_ -= std::min(count, dropped_);
  StoreDropped();
}

}  // namespace platform
