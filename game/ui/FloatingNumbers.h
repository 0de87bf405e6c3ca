#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/level/ItemEnum.h"

namespace engine {
class Image;
class RectTransform;
class TextLabel;
}  // namespace engine

/// The "+12" / "-5" / "X2" that rises from the stack as a gate is passed,
/// written and drawn as the gates write them (divide: the gates' sign before
/// the number), in the gate's colour: a few labels made like the template's
/// one, reused in turn, each rising and fading for a second.
class FloatingNumbers : public engine::Component {
 public:
  static constexpr int kLabels = 5;
  static constexpr float kSeconds = 1.0f;
  /// `style` is the template's label (hidden); the pool is made like it, beside it.
  void Init(engine::TextLabel& style);
  /// One gate's change at `at` (a canvas point of the screen, from its centre).
  void Show(ItemEnum kind, int value, glm::vec4 colour, glm::vec2 at);
  void HideAll();
  void Update() override;

  /// The operator and number as the gates write them: "+12", "-5", "X2", and
  /// "  2" for divide, whose sign is an image in the two spaces.
  /// Writes UTF-8 into `out` (at least 16 bytes) and returns the length.
  static int Format(ItemEnum kind, int value, char* out);

 private:
  struct Floater {
    engine::TextLabel* label = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::Image* sign = nullptr;  // the divide sign, the label's child
    engine::RectTransform* signRect = nullptr;
    glm::vec2 from{0.0f};
    glm::vec4 colour{1.0f};
    float time = kSeconds;
  };
  static void PlaceSign(Floater& f, bool shown);
  std::array<Floater, kLabels> floaters_{};
  glm::vec4 outline_{0.0f};
  float outlineWidth_ = 0.0f;
  int next_ = 0;
  int live_ = 0;
};
