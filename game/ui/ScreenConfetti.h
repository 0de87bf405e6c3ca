#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/ui/LooksRandom.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

/// Confetti over a screen: paper bits thrown up from above the screen's
/// middle that flutter down across it, drawn over the screen's panels (the
/// component's object is the screen's last child). A fixed pool, made once.
class ScreenConfetti : public engine::Component {
 public:
  static constexpr int kPieces = 48;
  /// Makes the pieces under this object (a widget stretched over the screen).
  void Init();
  /// Throws `count` pieces (up to the pool); gold ones only when `gold`.
  void Burst(int count, bool gold);
  void Stop();
  void Update() override;

 private:
  struct Piece {
    engine::Image* image = nullptr;
    engine::RectTransform* rect = nullptr;
    glm::vec2 position{0.0f}, velocity{0.0f};
    float angle = 0.0f, spin = 0.0f, flutter = 0.0f;
    bool flying = false;
  };
  std::array<Piece, kPieces> pieces_{};
  LooksRandom random_;
  int flying_ = 0;
};
