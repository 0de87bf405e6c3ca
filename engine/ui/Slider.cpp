/*
 * Keeps a share between 0 and 1 and writes it into the fill's x anchors whenever the value or the
 * fill changes.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::SetValue(float value) {
  // NaN fails the comparison and so becomes 0.
  value_ = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
  Apply();
}

void Slider::SetFill(RectTransform* fill) {
  fill_ = fill;
  Apply();
}

void Slider::Apply() {
  RectTransform* fill = fill_.Get();
  if (!fill) return;
  fill->SetAnchors({0.0f, fill->AnchorMin().y}, {value_, fill->AnchorMax().y});
}

}  // namespace engine
