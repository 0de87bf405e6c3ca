#include "tests/support/LocalHttpServer.h"

#include <stdexcept>

namespace testing_support {

LocalHttpServer::LocalHttpServer() {
  port_ = http.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a port on 127.0.0.1");
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  http.stop();
  if (thread_.joinable()) thread_.join();
}

void LocalHttpServer::Start() {
  thread_ = std::thread([this] { http.listen_after_bind(); });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!http.is_running() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // is_running() turns true before the server makes its pool of worker threads; one answered
  // request (a 404 for a path no test serves) means the pool is there, so a test that counts the
  // process's threads sees the server's all along.
  httplib::Client probe("127.0.0.1", port_);
  probe.set_connection_timeout(std::chrono::seconds(10));
  probe.Get("/local-http-server-is-up");
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::SleepUnlessStopping(std::chrono::milliseconds duration) const {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (!stopping_ && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace testing_support
