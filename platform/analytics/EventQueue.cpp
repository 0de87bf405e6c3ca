#include "platform/analytics/EventQueue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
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
  std::vector<std::string> lines;
  std::string why;
  const auto text = engine::ReadRegularFile(file_, kLargestFile, why);
  if (!text) return lines;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    if (!IdOf(line).empty())
      lines.push_back(std::move(line));
    else if (skipped && !line.empty())
      ++*skipped;
  }
  return lines;
}

bool EventQueue::Rewrite(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + '\n';
  std::string error;
  if (!WriteFileAtomically(file_, text, error)) {
    engine::Log::Error("analytics: " + error);
    return false;
  }
  // The rename replaced the file; appends must go to the new one.
  ::close(fd_);
  fd_ = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  size_ = lines.size();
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
  if (size_ > capacity_ + capacity_ / 8) {
    std::vector<std::string> lines = ReadLines();
    const size_t drop = lines.size() > capacity_ ? lines.size() - capacity_ : 0;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(drop));
    if (Rewrite(lines)) {
      dropped_ += drop;
      StoreDropped();
      engine::Log::Warning("analytics: the event queue is full; dropped the " + std::to_string(drop) +
                           " oldest events (" + std::to_string(dropped_) + " not yet reported)");
    }
  }
  return true;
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
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  std::vector<std::string> lines = ReadLines();
  std::erase_if(lines, [&](const std::string& line) { return ids.count(IdOf(line)) > 0; });
  Rewrite(lines);
}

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
  dropped_ -= std::min(count, dropped_);
  StoreDropped();
}

}  // namespace platform
