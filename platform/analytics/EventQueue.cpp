#include "platform/analytics/EventQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/core/Log.h"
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

std::string IdOf(const std::string& line) {
  const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
  if (!event.is_object() || !event.contains("id") || !event["id"].is_string()) return {};
  return event["id"].get<std::string>();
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
  fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error = "cannot write " + file_.string() + ": " + std::strerror(errno);
    return false;
  }
  size_ = ReadLines().size();
  std::string text;
  if (ReadWholeFile(folder_ / kDroppedFile, text)) dropped_ = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

bool EventQueue::IsOpen() const {
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

std::vector<std::string> EventQueue::ReadLines() const {
  std::vector<std::string> lines;
  std::string text;
  if (!ReadWholeFile(file_, text)) return lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!IdOf(line).empty()) lines.push_back(std::move(line));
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
  fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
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
  if (!WriteAll(fd_, event.dump() + '\n')) {
    engine::Log::Error("analytics: cannot append to " + file_.string() + ": " + std::strerror(errno) +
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
