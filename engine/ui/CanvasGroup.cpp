#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine {

// NaN counts as 0, so a broken tween value hides rather than poisons the colours below.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f; }

}  // namespace engine
