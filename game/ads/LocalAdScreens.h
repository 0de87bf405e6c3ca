#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
class Slider;
class TextLabel;
class Image;
class RectTransform;
}  // namespace engine

namespace platform::adsdk {
class LocalAdNetwork;
}

/// What the local ad network puts on the screen, over every layer of the UI:
/// the full-screen ad with its countdown and close button, the banner at the
/// bottom centre, and the mediation debugger. It also runs the network's
/// clock, one step a frame.
class LocalAdScreens : public engine::Component {
 public:
  /// Builds the three views under the UI root (hidden until the network shows something).
  static LocalAdScreens* Create(platform::adsdk::LocalAdNetwork& network);
  /// The views of the running game; null when the game runs with another SDK.
  static LocalAdScreens* Current();

  void Update() override;

  platform::adsdk::LocalAdNetwork& Network() const { return *network_; }
  engine::SceneObject* Overlay = nullptr;
  engine::SceneObject* OverlayClose = nullptr;
  engine::SceneObject* Banner = nullptr;
  engine::SceneObject* Debugger = nullptr;
  engine::SceneObject* DebuggerClose = nullptr;

 private:
  void ShowOverlay();
  void ShowBanner();
  void ShowDebugger();
  std::string DebuggerText() const;

  platform::adsdk::LocalAdNetwork* network_ = nullptr;
  engine::TextLabel* title_ = nullptr;
  engine::TextLabel* countdown_ = nullptr;
  engine::Slider* progress_ = nullptr;
  engine::Image* bannerBackground_ = nullptr;
  engine::RectTransform* bannerRect_ = nullptr;
  engine::TextLabel* debuggerLines_ = nullptr;
  int shownSeconds_ = -1;
  float debuggerRefresh_ = 0.0f;
};
