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
  // One linear tween over the wait and the pop: the wait needs no timer of its own.
  tweens
      .Float(rect, 0.0f, delay + seconds, delay + seconds,
             [&t, seconds, delay, from](float at) {
               const float p = std::clamp((at - delay) / seconds, 0.0f, 1.0f);
               const float s = from + (1.0f - from) * engine::EaseValue(engine::Ease::OutBack, p);
               t.SetLocalScale(glm::vec3(s, s, 1.0f));
             })
      .SetEase(engine::Ease::Linear);
}
