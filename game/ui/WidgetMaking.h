#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {
class Image;
class SceneObject;
class Sprite;
class TextLabel;
class Transform;
}  // namespace engine

/// Widgets a screen makes for itself at start-up (pools of coins, confetti,
/// floating numbers): anchored at the parent's centre, `size` canvas units.
engine::SceneObject& MakeWidget(engine::Transform& parent, std::string name, glm::vec2 size);
/// A layer stretched over `parent` that the pointer passes through (confetti, flying coins):
/// nothing drawn on it takes a tap meant for the buttons underneath.
engine::SceneObject& MakeOverlay(engine::Transform& parent, std::string name);
/// `sprite` is loaded once by the caller and shared by the pool.
engine::Image& MakeImage(engine::Transform& parent, std::string name, glm::vec2 size, const engine::Sprite& sprite);
/// A label set like `style` (font, size, colour, weight, outline, alignment), in the same place.
/// `widest` is laid out once, so later texts of its characters and up to its length never grow
/// the label's buffers nor meet a glyph the font has not drawn yet.
engine::TextLabel& MakeLabelLike(const engine::TextLabel& style, std::string name, std::string_view widest);
