/*
 * Adds up frame figures and writes them to a text label about twice a second. Record is called
 * once per frame; when the summed time reaches kShownEvery it formats the averages and starts a
 * new window.
 */
#include "game/host/DevOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"

DevOverlay::DevOverlay(engine::Scene& scene) {
  const engine::Template* overlay = engine::Resources::LoadTemplate("Prefabs/UI/DevOverlay");
  if (!overlay) return;
  // Without the template text_ stays null, and Record keeps counting but shows nothing.
  text_ = overlay->Instantiate(scene).GetComponentInChildren<engine::TextLabel>();
}

void DevOverlay::Record(float frameSeconds, float physicsSeconds, int drawCalls) {
  ++frames_;
  seconds_ += frameSeconds;
  physics_ += physicsSeconds;
  longest_ = std::max(longest_, frameSeconds);
  drawCalls_ = drawCalls;
  // Past this line seconds_ is at least 0.5, so the divisions below are sound. Four frames of
  // 0.125 s show 125.0 ms and 8 FPS.
  if (seconds_ < kShownEvery) return;
  if (text_) {
    char line[160];
    const float frames = static_cast<float>(frames_);
    std::snprintf(line, sizeof line, "frame %.1f ms (max %.1f)\n%.0f FPS\n%d draw calls\nphysics %.2f ms",
                  1000.0f * seconds_ / frames, 1000.0f * longest_, frames / seconds_, drawCalls_,
                  1000.0f * physics_ / frames);
    text_->SetText(line);
  }
  frames_ = 0;
  seconds_ = physics_ = longest_ = 0.0f;
}
