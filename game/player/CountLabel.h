#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Camera;
class Image;
class TextLabel;
}  // namespace engine

/// The brick count over the car, on the world canvas it sits on: kept just
/// above the top of the stack whatever its height, turned to the camera every
/// frame, kept inside the screen's sides and drawn over the scene (the canvas
/// is on top), so neither the bricks nor a gate ever hide it. A change makes it pop: it swells for a
/// moment, tinted green for a gain and red for a loss.
class CountLabel : public engine::Component {
 public:
  /// `text` is the count's label under this canvas. The canvas' position and
  /// scale in the template are its resting place (over an empty car) and size.
  void Init(engine::TextLabel* text);
  /// World height of the top of the stack; the label's bottom edge keeps a
  /// small gap above it, and never drops below the resting place.
  void SetStackTop(float worldY);
  /// The count just changed by `change` (any sign; 0 does nothing).
  void Pop(int change);
  /// The count as it now stands. Past what the stack shows (150 bricks) the
  /// pill grows and changes colour by tier, so growth stays visible.
  void SetCount(int count);
  /// The tier of a count: 0 up to 150, then one more for each doubling (4 at most).
  static int Tier(int count);
  /// The bricks are being thrown: the number runs down from `from` to 0 over `seconds`.
  void DrainOver(int from, float seconds);
  /// The car is sinking: the pill shrinks away.
  void Leave();
  /// Back over a car at the start: full size, no drain.
  void Reset();
  /// Keeps the label's top edge below this screen height (pixels from the bottom), as the main
  /// screen asks so a tall stack's count never reaches under its buttons; none: no ceiling.
  void SetCeiling(std::optional<float> pixels) { ceiling_ = pixels; }
  void Update() override;

  static constexpr float kPopSeconds = 0.4f;
  static constexpr glm::vec4 kGainColor{0.35f, 1.0f, 0.45f, 1.0f};
  static constexpr glm::vec4 kLossColor{1.0f, 0.33f, 0.3f, 1.0f};
  static constexpr int kShownCap = 150;
  static constexpr int kTopTier = 4;
  static constexpr float kLeaveSeconds = 0.3f;

 private:
  static glm::vec3 KeptOnScreen(const engine::Camera& camera, glm::vec3 position, float halfWidth);
  glm::vec3 KeptUnderCeiling(const engine::Camera& camera, glm::vec3 position, float halfHeight) const;

  void ShowDrain();
  /// 1 in the open; low while a gate just ahead would be hidden behind the pill.
  float Clearance() const;

  engine::TextLabel* text_ = nullptr;
  engine::Image* pill_ = nullptr;
  glm::vec4 pillColor_{1.0f};
  int tier_ = 0;
  float tierGrowth_ = 1.0f;
  int drainFrom_ = 0, drainShown_ = -1;
  float drainSeconds_ = 0.0f, drained_ = 0.0f;
  bool draining_ = false;
  float leaving_ = -1.0f;  // seconds since Leave; below 0 while the pill stays
  float alpha_ = 1.0f;
  glm::vec4 outlineColor_{0.0f};
  std::optional<float> ceiling_;
  glm::vec3 restLocal_{0.0f};
  glm::vec3 restScale_{1.0f};
  glm::vec4 baseColor_{1.0f};
  glm::vec4 popColor_{1.0f};
  float stackTop_ = -1e9f;
  float sincePop_ = kPopSeconds;
};
