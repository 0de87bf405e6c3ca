#pragma once

namespace engine {
class SceneObject;
}

/// Pops a shown widget in: it waits `delay` seconds at `from` of its size,
/// then grows past full size and settles back (out-back) over `seconds`. The
/// widget's Transform scale is the tween's; a pop started again restarts.
void PopIn(engine::SceneObject& widget, float seconds = 0.35f, float delay = 0.0f, float from = 0.55f);
