#pragma once

#include <cstdint>

namespace engine {

/// The component types that a walk over every component each frame looks
/// for (the UI reads its widgets from every visible object), so it can pick
/// them out without a dynamic_cast. A type keeps its base's kind unless it
/// names its own; everything else is Other.
enum class ComponentKind : std::uint8_t { Other, RectTransform, CanvasGroup, Image, TextLabel, Button };

}  // namespace engine
