#include "game/ui/PopIn.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/RectTransform.h"

void PopIn(engine::SceneObject& widget, float seconds, float delay, float from) {
  auto* rect = widget.GetComponent<engine::RectTransform>();
  if (!rect || seconds <= 0.0f) return;
  engine::TweenRunner& tweens = engine::TweenRunner::Of(widget.GetScene());
  tweens.Kill(*rect);
  engine::Transform& t = widget.GetTransform();
  t.SetLocalScale(glm::vec3(from, from, 1.0f));
  // One linear tween over the wait (below 0) and the pop (0 to 1): the wait needs no timer of its
  // own, and the setter keeps to what std::function holds without allocating.
  tweens
      .Float(rect, -delay / seconds, 1.0f, delay + seconds,
             [&t, from](float at) {
               const float p = std::clamp(at, 0.0f, 1.0f);
               const float s = from + (1.0f - from) * engine::EaseValue(engine::Ease::OutBack, p);
               t.SetLocalScale(glm::vec3(s, s, 1.0f));
             })
      .SetEase(engine::Ease::Linear);
}
