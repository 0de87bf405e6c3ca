/*
 * Simulates an ad network on a clock that only Advance moves: start-up and loads store a due time,
 * and Advance turns them into results. A unit goes from Idle through Loading and Ready to Showing,
 * and falls back to Idle on no fill, a failed display or closing. At most one ad is on screen,
 * held in showing_. Outcomes leave through the base class's events, which are posted rather than
 * called, so the state here is already updated when handlers run.
 */
#include "platform/adsdk/LocalAdNetwork.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "platform/adsdk/SdkKey.h"

namespace platform::adsdk {

// The seed is read from settings_, not from the moved-from parameter, so settings_ must stay
// declared before random_.
LocalAdNetwork::LocalAdNetwork(LocalNetworkSettings settings, std::uint64_t seed)
    : settings_(std::move(settings)), random_(settings_.seed.value_or(seed)) {}

void LocalAdNetwork::InitializeSdk() {
  if (starting_ || initialized_) return;
  // A refused key leaves both flags false, so InitializeSdk can be called again after a new
  // SetSdkKey.
  if (!IsWellFormedSdkKey(key_)) {
    // The key itself stays out of the log.
    engine::Log::Error("adsdk: the SDK key must be " + std::to_string(kSdkKeyLength) +
                       " letters, digits, '-' or '_' (got " + std::to_string(key_.size()) +
                       " characters); the ad SDK does not start");
    return;
  }
  starting_ = true;
  readyAt_ = now_ + settings_.start_seconds;
}

void LocalAdNetwork::Load(const std::string& adUnitId, Format format) {
  Unit& unit = units_[adUnitId];
  unit.format = format;
  if (!initialized_) {
    Note("load refused, SDK not ready", adUnitId);
    // The unit stays Idle, so the same load can be asked for again once the SDK is ready.
    EventsOf(format).LoadFailed.Raise(adUnitId, kNotInitialized);
    return;
  }
  if (unit.state != UnitState::Idle) return;  // already loading, loaded or on screen
  unit.state = UnitState::Loading;
  // With now_ at 10 and load_seconds at 1, the result comes in the first Advance that brings the
  // clock to 11 or later.
  unit.dueAt = now_ + settings_.load_seconds;
  Note("load", adUnitId);
}

bool LocalAdNetwork::IsReady(const std::string& adUnitId, Format format) const {
  auto it = units_.find(adUnitId);
  return it != units_.end() && it->second.format == format && it->second.state == UnitState::Ready;
}

void LocalAdNetwork::Show(const std::string& adUnitId, Format format) {
  auto it = units_.find(adUnitId);
  // While another ad is on screen a Ready unit is refused too, but it stays Ready and can be shown
  // later.
  if (it == units_.end() || it->second.format != format || it->second.state != UnitState::Ready || showing_) {
    Note("display failed, not ready", adUnitId);
    EventsOf(format).DisplayFailed.Raise(adUnitId, kNotReady);
    return;
  }
  // A failed display uses up the loaded ad: the unit must be loaded again.
  if (Draw(settings_.display_failure_rate)) {
    it->second.state = UnitState::Idle;
    Note("display failed", adUnitId);
    EventsOf(format).DisplayFailed.Raise(adUnitId, kDisplayFailed);
    return;
  }
  it->second.state = UnitState::Showing;
  showing_ = ShownAd{adUnitId, format, 0.0f, false};
  Note("shown", adUnitId);
  EventsOf(format).Displayed.Raise(adUnitId);
}

void LocalAdNetwork::Advance(float dt) {
  now_ += dt;
  if (starting_ && now_ >= readyAt_) {
    starting_ = false;
    initialized_ = true;
    Note("SDK ready", "");
    SdkInitialized.Raise(SdkConfiguration{"local"});
  }
  // Units are visited in id order, so a fixed seed and the same calls give the same fills. Raise
  // only posts, so no handler can change units_ during the loop.
  for (auto& [id, unit] : units_) {
    if (unit.state != UnitState::Loading || now_ < unit.dueAt) continue;
    if (Draw(settings_.fill_rate)) {
      unit.state = UnitState::Ready;
      Note("loaded", id);
      EventsOf(unit.format).Loaded.Raise(id);
    } else {
      unit.state = UnitState::Idle;
      Note("no fill", id);
      EventsOf(unit.format).LoadFailed.Raise(id, kNoFill);
    }
  }
  if (showing_) {
    showing_->seconds += dt;
    // Only marks the video as watched; CloseAd pays. With video_seconds at 5 and steps of 0.5, the
    // tenth step sets it.
    if (showing_->format == Format::Rewarded && showing_->seconds >= settings_.video_seconds) showing_->watched = true;
  }
}

float LocalAdNetwork::SecondsToReward() const {
  if (!showing_ || showing_->format != Format::Rewarded) return 0.0f;
  return std::max(0.0f, settings_.video_seconds - showing_->seconds);
}

void LocalAdNetwork::CloseAd() {
  if (!showing_) return;
  // Copied because the reset destroys the record that the rest of the method still needs.
  const ShownAd shown = *showing_;
  showing_.reset();
  units_[shown.adUnitId].state = UnitState::Idle;
  if (shown.watched && settings_.reward_on_completion) {
    Note("reward", shown.adUnitId);
    for (int i = settings_.duplicate_rewards ? 2 : 1; i > 0; --i)
      Rewarded.RewardReceived.Raise(shown.adUnitId, Reward{"coins", 1});
  }
  Note("hidden", shown.adUnitId);
  EventsOf(shown.format).Hidden.Raise(shown.adUnitId);
}

void LocalAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  // Creating a banner again changes only its position; its extras, background and shown flag are
  // kept.
  banners_[adUnitId].position = position;
  Note("banner created", adUnitId);
}

void LocalAdNetwork::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                             const std::string& value) {
  banners_[adUnitId].extras[key] = value;
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
  banners_[adUnitId].background = color;
}

void LocalAdNetwork::ShowBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) {
    engine::Log::Warning("adsdk: ShowBanner(" + adUnitId + ") before CreateBanner; nothing is shown");
    return;
  }
  it->second.shown = true;
  Note("banner shown", adUnitId);
}

FullscreenAdEvents& LocalAdNetwork::EventsOf(Format format) {
  return format == Format::Rewarded ? static_cast<FullscreenAdEvents&>(Rewarded) : Interstitial;
}

bool LocalAdNetwork::Draw(float chance) {
  // Certain outcomes take no number from random_, so rates of 0 or 1 do not shift the sequence for
  // other draws. A chance of 0.25 succeeds about one time in four.
  if (chance >= 1.0f) return true;
  if (chance <= 0.0f) return false;
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < chance;
}

void LocalAdNetwork::Note(const std::string& what, const std::string& adUnitId) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%7.2f s  ", now_);
  // At 12.5 seconds the line starts with "  12.50 s". Once kEventsKept lines are held, each new
  // one pushes out the oldest.
  events_.push_back(stamp + what + (adUnitId.empty() ? "" : "  " + adUnitId));
  while (events_.size() > kEventsKept) events_.pop_front();
}

const char* LocalAdNetwork::FormatName(Format format) {
  return format == Format::Rewarded ? "rewarded" : "interstitial";
}

const char* LocalAdNetwork::StateName(UnitState state) {
  switch (state) {
    case UnitState::Idle:
      return "idle";
    case UnitState::Loading:
      return "loading";
    case UnitState::Ready:
      return "ready";
    case UnitState::Showing:
      return "showing";
  }
  // Reached only by a value outside the enum; with no default case, compilers can warn about an
  // unhandled new state.
  return "?";
}

}  // namespace platform::adsdk
