/*
 * Sends gameplay events to the analytics service and holds them in a queue while the service is
 * not yet up. Each public event method turns its values into text pairs and passes them to Log,
 * which stamps the time and either queues or sends. The queue has no timer of its own: it empties
 * at the first Log or Flush after IsDone turns true.
 */
#include "game/services/Funnel.h"

#include <cstdio>
#include <deque>

#include "engine/core/Time.h"
#include "game/services/FireBaseAnalyticsProvider.h"
#include "platform/analytics/Analytics.h"

namespace {

struct PendingEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> parameters;
};

std::deque<PendingEvent>& Pending() {
  static std::deque<PendingEvent> pending;
  return pending;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

void SendPending() {
  for (const PendingEvent& event : Pending()) platform::Analytics::Default().LogEvent(event.name, event.parameters);
  Pending().clear();
}

}  // namespace

void Funnel::Log(std::string_view name, Parameters parameters) {
  // Stamped before the event may be queued, so a waiting event keeps the time it happened, not the
  // time it was sent.
  parameters.emplace_back("t", Seconds(engine::Time::SinceStart()));
  if (!FireBaseAnalyticsProvider::IsDone) {
    // Oldest first out when the service never comes up: the newest tell most of the funnel.
    if (Pending().size() == kPending) Pending().pop_front();
    Pending().push_back({std::string(name), std::move(parameters)});
    return;
  }
  // What waited goes out before the new event, which keeps the order of logging.
  SendPending();
  platform::Analytics::Default().LogEvent(name, parameters);
}

// Must run before StopPlatformServices, whose Forget resets IsDone; after that the waiting events
// would be dropped unsent.
void Funnel::Flush() {
  if (FireBaseAnalyticsProvider::IsDone) SendPending();
  Pending().clear();
}

void Funnel::RunStart(int level, int bricks, int coins) {
  Log("run_start",
      {{"level", std::to_string(level)}, {"bricks", std::to_string(bricks)}, {"coins", std::to_string(coins)}});
}

void Funnel::RunEnd(std::string_view ending, int tile, int bricksAtFinish, double seconds) {
  Log("run_end", {{"ending", std::string(ending)},
                  {"tile", std::to_string(tile)},
                  {"bricks", std::to_string(bricksAtFinish)},
                  {"seconds", Seconds(seconds)}});
}

void Funnel::AdShown(std::string_view placement) { Log("ad_shown", {{"placement", std::string(placement)}}); }

void Funnel::AdReward(std::string_view placement) { Log("ad_reward", {{"placement", std::string(placement)}}); }

void Funnel::Upgrade(std::string_view which, int price, bool paidWithCoins) {
  Log("upgrade",
      {{"which", std::string(which)}, {"price", std::to_string(price)}, {"paid", paidWithCoins ? "coins" : "ad"}});
}
