#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// Fills its RectTransform's rectangle with a sprite stretched to it, tinted by
/// `color` (linear RGBA, multiplied with the sprite's texels and the groups'
/// alpha). With no sprite it is a plain rectangle of `color`; with a missing
/// sprite it draws nothing (the load already logged the path). It catches the
/// pointer where it lies (a click goes to the nearest Button at or above it).
class Image : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Image;
  using KindOf = Image;
  Image() : Component(kKind) {}
  const glm::vec4& Color() const { return color_; }
  void SetColor(glm::vec4 color) { color_ = color; }

  const Sprite& GetSprite() const { return sprite_; }
  void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }
  /// Sprite::Load(path) and show it; a missing file logs an error line.
  void SetSprite(std::string_view path) { sprite_ = Sprite::Load(path); }
  /// Back to a plain rectangle.
  void ClearSprite() { sprite_ = Sprite(); }

 private:
  glm::vec4 color_{1.0f};
  Sprite sprite_;
};

}  // namespace engine
