#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {
class Image;
class SceneObject;
class TextLabel;
class Transform;
}  // namespace engine

/// Widgets a screen makes for itself at start-up (pools of coins, confetti,
/// floating numbers): anchored at the parent's centre, `size` canvas units.
engine::SceneObject& MakeWidget(engine::Transform& parent, std::string name, glm::vec2 size);
engine::Image& MakeImage(engine::Transform& parent, std::string name, glm::vec2 size, const char* sprite);
/// A label set like `style` (font, size, colour, outline, alignment), in the same place.
engine::TextLabel& MakeLabelLike(const engine::TextLabel& style, std::string name);
