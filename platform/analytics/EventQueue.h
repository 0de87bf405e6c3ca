#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

/// Logged events waiting for upload, one JSON object a line in a file a developer can read.
/// Append writes the line before it returns, so a killed process loses nothing it logged, and
/// never more: rewriting the file (Remove, Trim) is for a background thread, and an Append
/// meanwhile waits for a few bytes to be copied at most. Bounded: past `capacity` (plus an
/// eighth, so the file is not rewritten on every event) the queue is Full, and Trim drops the
/// oldest events down to `capacity` and counts them. Thread-safe.
class EventQueue {
 public:
  static constexpr const char* kEventsFile = "events.jsonl";
  static constexpr const char* kDroppedFile = "dropped.txt";
  /// A queue file larger than this was not written by the queue (its events are far smaller):
  /// Open refuses it rather than read it.
  static constexpr size_t kLargestFile = size_t{32} << 20;

  EventQueue(std::filesystem::path folder, size_t capacity);
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  /// Creates the folder and opens the file for appending. False, with `error` set, when it cannot be
  /// written or is not a queue file (not a regular file, larger than kLargestFile).
  bool Open(std::string& error);
  bool IsOpen() const;
  /// `event` must carry a text "id". False (error line) when the line could not be written; what
  /// of it reached the file is cut off, so the next event's line stands whole.
  bool Append(const nlohmann::json& event);
  /// Up to `count` events, oldest first. Lines that are not events (a line torn by a power cut, a
  /// JSON object without a text "id", one nested deeper than events are) are skipped.
  std::vector<nlohmann::json> Oldest(size_t count) const;
  /// Removes the events with these ids (sent ones), wherever they are now.
  void Remove(const std::set<std::string>& ids);
  /// Past capacity and an eighth: time to Trim.
  bool Full() const;
  /// When Full, drops the oldest events down to capacity and counts them (a warning line).
  void Trim();
  size_t Size() const;
  /// Events dropped for room since the count was last taken back.
  uint64_t Dropped() const;
  /// Takes back `count` of the dropped count (reported to the collector).
  void ForgetDropped(uint64_t count);

  const std::filesystem::path& File() const { return file_; }

 private:
  /// The lines that are events; counts the others in `skipped` when given.
  std::vector<std::string> ReadLines(size_t* skipped = nullptr) const;
  static std::vector<std::string> EventLines(const std::string& text, size_t* skipped);
  /// Rewrites the file with `edit` applied to its events.
  bool Rewrite(const std::function<void(std::vector<std::string>&)>& edit);
  void StoreDropped();

  const std::filesystem::path folder_;
  const std::filesystem::path file_;
  const size_t capacity_;
  mutable std::mutex mutex_;
  std::mutex rewriteMutex_;  // one rewrite at a time; taken before mutex_
  int fd_ = -1;
  size_t size_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace platform
