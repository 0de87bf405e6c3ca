#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

/// A TCP server on 127.0.0.1 that answers each connection with a function of its own, bytes as
/// they are: for responses no HTTP server library would send. With `accept` false it listens
/// with the smallest queue and never accepts, as a server whose accept queue is full.
class RawSocketServer {
 public:
  /// Gets the request as far as it arrived (up to its blank line) and writes to the socket
  /// with Send until it returns false or the server stops.
  using Answer = std::function<void(RawSocketServer& server, int socket, const std::string& request)>;

  explicit RawSocketServer(Answer answer, bool accept = true);
  ~RawSocketServer();
  RawSocketServer(const RawSocketServer&) = delete;
  RawSocketServer& operator=(const RawSocketServer&) = delete;

  /// "http://127.0.0.1:<port><path>".
  std::string Url(const std::string& path) const;
  /// Writes all of `bytes`; false once the client has gone or the server stops.
  bool Send(int socket, const std::string& bytes);
  bool Stopping() const { return stopping_; }
  /// The requests received so far.
  std::vector<std::string> Requests() const;

 private:
  void Serve(int socket);

  Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<std::string> requests_;
};

}  // namespace testing_support
