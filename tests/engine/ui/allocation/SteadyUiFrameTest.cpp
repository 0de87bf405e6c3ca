/*
 * Checks that a warmed-up UI scene runs its frames without allocating while a button is held, a
 * slider and a fade are being tweened and two canvases are shown. It builds the scene, runs three
 * uncounted frames, then compares the allocation count before and after sixty more.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "UiBuilder.h"
#include "engine/core/FrameLoop.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTweens.h"
#include "tests/support/ScriptedPointer.h"
#include "tests/support/counting/CountingAllocator.h"

using namespace engine;
using testing_support::AllocationCount;
using testing_support::kCountsAllocations;
using namespace ui_test;

TEST(UiAllocation, AWarmedUpFrameOfCanvasesAllocatesNothingWhileAFingerMoves) {
  OffscreenContext context(180, 320);
  testing_support::ScriptedPointer finger;
  Scene scene;
  scene.AddSystem(std::make_unique<PointerInput>());
  UiSystem::Of(scene);
  scene.AddSystem(std::make_unique<Renderer>(scene, context.Dialect()));
  FrameLoop loop(scene);
  auto& eye = scene.CreateObject("Camera");
  eye.GetTransform().SetLocalPosition({0, 0, -6});
  eye.AddComponent<Camera>().SetAsMain();

  Canvas& canvas = AddCanvas(scene);
  auto& panel = AddImage(scene, canvas.Object(), "Panel", {0, 0}, {600, 600}, {1, 1, 1, 1}).Object();
  auto& group = panel.AddComponent<CanvasGroup>();
  AddButton(scene, panel, "Play", {0, 100}, {300, 120});
  auto& caption = AddWidget(scene, panel, "Caption", {0, -100}, {300, 120}).Object().AddComponent<TextLabel>();
  caption.SetText("LV.12 金币");
  auto& track = AddImage(scene, panel, "Track", {0, -250}, {500, 40}, {0.3f, 0.3f, 0.3f, 1}).Object();
  auto& fill = *AddImage(scene, track, "Fill", {0, 0}, {0, 0}, {0, 1, 0, 1}).Object().GetComponent<RectTransform>();
  fill.SetAnchors({0, 0}, {0, 1});
  auto& slider = track.AddComponent<Slider>();
  slider.SetFill(&fill);
  Canvas& board = AddCanvas(scene, "Board", Canvas::Mode::WorldSpace);
  board.GetTransform().SetLocalScale(glm::vec3(0.01f));
  auto& count = AddWidget(scene, board.Object(), "Count", {0, 0}, {200, 100}).Object().AddComponent<TextLabel>();
  count.SetText("88");

  // Ten seconds outlast the 63 frames of 0.02 s, 1.26 s in all, so both tweens are still running
  // when the counting ends.
  TweenValueTo(slider, 1.0f, 10.0f);
  FadeTo(group, 0.2f, 10.0f);
  // Held on the button for the whole run, and moving as a steering finger does.
  auto fingerAt = [](int frame) { return glm::vec2(90 + (frame % 20 - 10), 160 + 25); };
  // x runs from 80 to 99 and y stays at 185. The button covers about 52 to 128 across and 170 to
  // 200 up, so the finger stays on it.
  finger.Press(fingerAt(0));
  for (int i = 1; i <= 3; ++i) {
    finger.MoveTo(fingerAt(i));
    loop.RunFrame(0.02f);
  }

  const long long before = AllocationCount();
  for (int i = 0; i < 60; ++i) {
    // Setting the text it already has must not allocate either.
    caption.SetText("LV.12 金币");
    finger.MoveTo(fingerAt(4 + i));
    loop.RunFrame(0.02f);
  }
  // Taken before the checks, which may allocate themselves.
  const long long allocated = AllocationCount() - before;
  // Without counting, the difference proves nothing, but the scene is still run and checked below.
  if (kCountsAllocations) {
    EXPECT_EQ(allocated, 0);
  }
  // Guards against an idle run: the button was really held and the slider really moved.
  EXPECT_TRUE(canvas.Object().GetTransform().Find("Panel/Play")->Object().GetComponent<Button>()->IsPressed());
  EXPECT_GT(slider.Value(), 0.0f);
}
