#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

namespace testing_support {

/// An HTTP server on 127.0.0.1 at a port the system picks. Add handlers to `http`, then Start().
/// A slow handler waits with SleepUnlessStopping so that the destructor does not wait for it.
class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Start();
  /// "http://127.0.0.1:<port><path>".
  std::string Url(const std::string& path) const;
  void SleepUnlessStopping(std::chrono::milliseconds duration) const;

  httplib::Server http;

 private:
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace testing_support
