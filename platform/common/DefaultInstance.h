#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

namespace platform {

/// The process-wide instance of a service (constructed from a data folder, with a Shutdown() that joins
/// its threads). Any thread may reach it; Open and Close belong to start-up and teardown.
template <class Service>
class DefaultInstance {
 public:
  /// Without Open, an instance with no data folder.
  static Service& Get() {
    std::lock_guard lock(mutex_);
    if (!instance_) instance_ = std::make_unique<Service>(std::filesystem::path());
    return *instance_;
  }

  static void Open(const std::filesystem::path& dataFolder) {
    Close();
    auto fresh = std::make_unique<Service>(dataFolder);
    std::lock_guard lock(mutex_);
    instance_ = std::move(fresh);
  }

  static void Close() {
    // Shut down while still the default: a worker that reaches for the default meanwhile finds this
    // (inert) instance rather than making a fresh one, and the join does not hold the lock it may need.
    Service* closing = nullptr;
    {
      std::lock_guard lock(mutex_);
      closing = instance_.get();
    }
    if (closing) closing->Shutdown();
    std::lock_guard lock(mutex_);
    instance_.reset();
  }

 private:
  static inline std::mutex mutex_;
  static inline std::unique_ptr<Service> instance_;
};

}  // namespace platform
