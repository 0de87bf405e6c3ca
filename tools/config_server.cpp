// A config server and event collector for developing the game's online services.
//
//   config_server [--host 127.0.0.1] [--port 8080] [--delay SECONDS] [--events FILE] KEY=FILE ...
//
// --port 0 takes a free port; the line "config_server: serving http://HOST:PORT/config and /events"
// on stderr says which.
//
// GET /config answers {"KEY": "<text of FILE>", ...}, the files read afresh on every request;
// POST /events prints every uploaded event as one JSON line, and with --events also appends it to
// FILE (kept across restarts of the server; tools/report draws the funnel from it). Point the game at it in the
// data folder's services.json:
//   {"remote_config_url": "http://127.0.0.1:8080/config", "analytics_url": "http://127.0.0.1:8080/events"}
// --delay holds every answer back, to watch the game ride out a slow network.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace {

int Usage(int code = 2) {
  std::fputs("usage: config_server [--host H] [--port P] [--delay SECONDS] [--events FILE] KEY=FILE ...\n", stderr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 8080;
  double delay = 0.0;
  std::string eventsFile;
  std::map<std::string, std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Usage(0);
    if ((arg == "--host" || arg == "--port" || arg == "--delay" || arg == "--events") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--host") host = value;
      if (arg == "--port") port = std::atoi(value.c_str());
      if (arg == "--delay") delay = std::atof(value.c_str());
      if (arg == "--events") eventsFile = value;
    } else if (const size_t eq = arg.find('='); eq != std::string::npos && eq > 0) {
      files[arg.substr(0, eq)] = arg.substr(eq + 1);
    } else {
      return Usage();
    }
  }
  if (port < 0 || port > 65535 || delay < 0) return Usage();

  std::ofstream kept;
  if (!eventsFile.empty()) {
    kept.open(eventsFile, std::ios::app | std::ios::binary);
    if (!kept) {
      std::fprintf(stderr, "config_server: cannot append to %s\n", eventsFile.c_str());
      return 1;
    }
  }
  std::mutex keptMutex;
  httplib::Server server;
  const auto wait = [delay] { std::this_thread::sleep_for(std::chrono::duration<double>(delay)); };
  server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
    wait();
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, file] : files) {
      std::ifstream in(file, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "config_server: cannot read %s; \"%s\" left out\n", file.c_str(), key.c_str());
        continue;
      }
      std::ostringstream text;
      text << in.rdbuf();
      values[key] = text.str();
    }
    res.set_content(values.dump(), "application/json");
  });
  server.Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
    wait();
    const nlohmann::json batch = nlohmann::json::parse(req.body, nullptr, false);
    if (!batch.is_object() || !batch.contains("events") || !batch["events"].is_array()) {
      res.status = 400;
      return;
    }
    for (const auto& event : batch["events"]) std::printf("%s\n", event.dump().c_str());
    if (kept.is_open()) {
      std::lock_guard lock(keptMutex);
      for (const auto& event : batch["events"]) kept << event.dump() << '\n';
      kept.flush();
    }
    if (batch.value("dropped", 0) > 0)
      std::printf("(the game dropped %d events for room)\n", batch.value("dropped", 0));
    std::fflush(stdout);
  });
  const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "config_server: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::fprintf(stderr, "config_server: serving http://%s:%d/config and /events\n", host.c_str(), bound);
  return server.listen_after_bind() ? 0 : 1;
}
