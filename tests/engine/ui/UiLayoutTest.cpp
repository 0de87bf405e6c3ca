/*
 * Checks the UI layout against numbers worked out by hand: where anchors, pivot and size delta put
 * a rectangle, how a canvas scales to the screen, and how screen and world points map onto the
 * canvas plane. The tests set up a tree, call CanvasTree::Build where a parent's size, the screen
 * or a camera has to be carried down to it, and read the results back. The slider test runs frames
 * instead, because its tweens need time to pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiBuilder.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiProjection.h"
#include "engine/ui/UiTweens.h"

using namespace engine;
using namespace ui_test;

namespace {

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y";
}

// The widget's rectangle in world units (screen pixels on a canvas without camera).
RectTransform::Rect WorldRect(const RectTransform& rect) {
  // Only two corners are transformed, which gives the true rectangle as long as nothing is
  // rotated.
  const glm::mat4 world = rect.GetTransform().LocalToWorld();
  const RectTransform::Rect local = rect.LocalRect();
  return {glm::vec2(world * glm::vec4(local.min, 0, 1)), glm::vec2(world * glm::vec4(local.max, 0, 1))};
}

}  // namespace

TEST(RectTransform, AnchorsPivotAndSizeDeltaPlaceTheRectangleInItsParent) {
  struct Case {
    const char* name;
    // The first row is what the test sets, the second what it expects: localPosition is the pivot
    // seen from the parent's centre, min and max are the corners seen from the pivot.
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    glm::vec2 localPosition, min, max;
  };
  // The parent is 400 × 200 around its centre.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {10, 20}, {-50, -25}, {50, 25}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 50}, {-195, -95}, {0, 0}, {100, 50}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {190, 90}, {-50, -50}, {0, 0}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {0, 0}, {-190, -90}, {190, 90}},
      {"a strip across the middle hanging from its top",
       {0, 0.5f},
       {1, 0.5f},
       {0.5f, 1},
       {0, -10},
       {0, 60},
       {0, -10},
       {-200, -60},
       {200, 0}},
  };
  // A side is the anchors' share of the parent plus the size delta: stretched with a margin, 400 -
  // 20 = 380 wide, so from -190 to 190. The position counts from the anchors: bottom-left, -200 +
  // 5 = -195 and -100 + 5 = -95.
  for (const Case& c : cases) {
    Scene scene;
    Canvas& canvas = AddCanvas(scene, "Board", Canvas::Mode::WorldSpace);
    canvas.Object().GetComponent<RectTransform>()->SetSizeDelta({400, 200});
    RectTransform& rect = AddWidget(scene, canvas.Object(), "Widget", {0, 0}, {0, 0});
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetSizeDelta(c.sizeDelta);
    rect.SetAnchoredPosition(c.position);
    // Read without a CanvasTree build, so the values must be right straight after the setters.
    ExpectNear(glm::vec2(rect.GetTransform().LocalPosition()), c.localPosition, c.name);
    ExpectNear(rect.LocalRect().min, c.min, c.name);
    ExpectNear(rect.LocalRect().max, c.max, c.name);
  }
}

TEST(RectTransform, StretchedChildrenFollowTheirParentAndSetHeightKeepsTheWidth) {
  Scene scene;
  Canvas& canvas = AddCanvas(scene, "Board", Canvas::Mode::WorldSpace);
  RectTransform& board = *canvas.Object().GetComponent<RectTransform>();
  board.SetSizeDelta({720, 400});
  RectTransform& strip = AddWidget(scene, canvas.Object(), "Strip", {0, 0}, {0, 100});
  strip.SetAnchors({0, 0}, {1, 0});
  strip.SetPivot({0.5f, 0});
  RectTransform& box = AddWidget(scene, canvas.Object(), "Box", {0, 0}, {600, 100});

  // The banner placeholder: keep the width, set the height to 90 × 720 / 320.
  strip.SetHeight(90.0f * 720 / 320);
  box.SetHeight(90.0f * 720 / 320);
  ExpectNear(strip.Size(), {720, 202.5f}, "strip");
  ExpectNear(strip.SizeDelta(), {0, 202.5f}, "strip's delta");
  ExpectNear(box.Size(), {600, 202.5f}, "box");

  // 700 on a 720 board is a delta of -20, which is what later gives 1000 - 20 = 980.
  strip.SetWidth(700);
  ExpectNear(strip.SizeDelta(), {-20, 202.5f}, "a stretched width is kept as a delta to the parent");

  // The board grows: the strip stretches with it and its pivot moves to the new bottom edge.
  board.SetSizeDelta({1000, 600});
  CanvasTree tree;
  // Carries the new board size down to the strip, whose pivot goes to 600 / 2 = 300 below the
  // centre.
  tree.Build(scene);
  ExpectNear(strip.Size(), {980, 202.5f}, "strip after the board grew");
  ExpectNear(glm::vec2(strip.GetTransform().LocalPosition()), {0, -300}, "strip's pivot");
}

TEST(Canvas, ScreenCanvasesScaleTheReferenceResolutionToTheScreen) {
  struct Case {
    glm::ivec2 screen;
    float match;
    float scale;
    glm::vec2 canvas;
  };
  // A match of 0 takes the width ratio and 1 the height ratio to 720 × 1280: 1080 / 720 = 1.5,
  // 2400 / 1280 = 1.875. At 0.5 the 1440 square mixes 2 and 1.125 as √(2 × 1.125) = 1.5, where a
  // plain average would give 1.5625. The canvas size is the screen divided by the scale, 1440 /
  // 1.5 = 960.
  const Case cases[] = {
      {{720, 1280}, 0, 1.0f, {720, 1280}},    {{540, 960}, 0, 0.75f, {720, 1280}},
      {{1080, 2400}, 0, 1.5f, {720, 1600}},   {{1080, 2400}, 1, 1.875f, {576, 1280}},
      {{1440, 1440}, 0.5f, 1.5f, {960, 960}},
  };
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " match " + std::to_string(c.match);
    Screen::SetSize(c.screen.x, c.screen.y);
    Scene scene;
    Canvas& canvas = AddCanvas(scene);
    canvas.match = c.match;
    // A banner along the bottom edge and a badge in the top-right corner, in reference units.
    RectTransform& banner = AddWidget(scene, canvas.Object(), "Banner", {0, 0}, {640, 100});
    banner.SetAnchors({0.5f, 0}, {0.5f, 0});
    banner.SetPivot({0.5f, 0});
    RectTransform& badge = AddWidget(scene, canvas.Object(), "Badge", {-10, -10}, {80, 80});
    badge.SetAnchors({1, 1}, {1, 1});
    badge.SetPivot({1, 1});
    CanvasTree tree;
    tree.Build(scene);

    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f) << name;
    ExpectNear(canvas.Object().GetComponent<RectTransform>()->Size(), c.canvas, name + " canvas", 0.01f);
    const glm::vec2 screen(c.screen);
    const RectTransform::Rect b = WorldRect(banner);
    // At 540 × 960 the scale is 0.75, so the banner runs from 270 - 240 = 30 to 510 and is 75
    // high.
    ExpectNear(b.min, {screen.x / 2 - 320 * c.scale, 0}, name + " banner min", 0.01f);
    ExpectNear(b.max, {screen.x / 2 + 320 * c.scale, 100 * c.scale}, name + " banner max", 0.01f);
    const RectTransform::Rect corner = WorldRect(badge);
    ExpectNear(corner.max, screen - 10 * c.scale, name + " badge", 0.01f);
  }
  // Screen keeps its size between tests, so the defaults are put back.
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST(UiProjection, ScreenPointsLandOnTheCanvasPlaneWithOrWithoutAUiCamera) {
  struct Case {
    const char* name;
    bool camera;
    bool orthographic;
  };
  const Case cases[] = {{"no camera", false, false}, {"perspective camera", true, false}, {"orthographic", true, true}};
  for (const Case& c : cases) {
    Screen::SetSize(720, 1280);
    Scene scene;
    Canvas& canvas = AddCanvas(scene);
    canvas.planeDistance = 5;
    if (c.camera) {
      auto& eye = scene.CreateObject("UICamera");
      // Away from the origin and turned by 30°, so that treating screen pixels as world positions
      // would miss.
      eye.GetTransform().SetLocalPosition({3, 1, -10});
      eye.GetTransform().SetLocalEulerAngles({0, 30, 0});
      auto& camera = eye.AddComponent<Camera>();
      camera.orthographic = c.orthographic;
      canvas.SetCamera(&camera);
    }
    CanvasTree tree;
    tree.Build(scene);
    const Transform& plane = canvas.GetTransform();
    const Camera* camera = canvas.UiCamera();
    ASSERT_EQ(camera != nullptr, c.camera) << c.name;

    const auto centre = ScreenToUiPlane(plane, {360, 640}, camera);
    ASSERT_TRUE(centre) << c.name;
    EXPECT_LT(glm::distance(*centre, plane.Position()), 1e-3f) << c.name;
    // The canvas fills the view in all three cases, so a pixel's local point is the pixel minus
    // (360, 640), whatever the camera: (180, 960) gives (-180, 320).
    ExpectNear(*ScreenToUiLocal(plane, {720, 1280}, camera), {360, 640}, std::string(c.name) + " top right", 0.05f);
    ExpectNear(*ScreenToUiLocal(plane, {0, 0}, camera), {-360, -640}, std::string(c.name) + " bottom left", 0.05f);
    ExpectNear(*ScreenToUiLocal(plane, {180, 960}, camera), {-180, 320}, std::string(c.name) + " inside", 0.05f);
  }
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST(UiProjection, AWidgetPlacedAtAWorldPositionShowsOverIt) {
  Screen::SetSize(720, 1280);
  Scene scene;
  auto& eye = scene.CreateObject("Main Camera");
  eye.GetTransform().SetLocalPosition({0, 10, -16});
  eye.GetTransform().SetLocalEulerAngles({22, 0, 0});
  auto& mainCamera = eye.AddComponent<Camera>();
  mainCamera.SetAsMain();
  auto& uiEye = scene.CreateObject("UICamera");
  uiEye.GetTransform().SetLocalPosition({0, -500, 0});
  auto& uiCamera = uiEye.AddComponent<Camera>();
  uiCamera.orthographic = true;
  Canvas& canvas = AddCanvas(scene);
  canvas.SetCamera(&uiCamera);
  RectTransform& marker = AddWidget(scene, canvas.Object(), "Marker", {0, 0}, {10, 10});
  CanvasTree tree;
  // The canvas must stand in front of uiCamera before a point can be projected onto its plane.
  tree.Build(scene);

  const glm::vec3 car{4, 1, 20};
  const auto local = WorldToUiLocal(canvas.GetTransform(), car, mainCamera, canvas.UiCamera());
  ASSERT_TRUE(local);
  marker.SetAnchoredPosition(*local);
  tree.Build(scene);
  // Goes the other way round: the marker, seen by uiCamera, has to appear at the pixel where
  // mainCamera shows the car, though the two cameras stand far apart.
  const glm::vec2 shown(uiCamera.WorldToScreenPoint(marker.GetTransform().Position()));
  ExpectNear(shown, glm::vec2(mainCamera.WorldToScreenPoint(car)), "the marker on screen", 0.05f);
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST(Slider, TheValueSetsTheFillsShareOfTheTrackAndTweensReachTheirEnds) {
  Scene scene;
  FrameLoop loop(scene);
  Canvas& canvas = AddCanvas(scene, "Board", Canvas::Mode::WorldSpace);
  canvas.Object().GetComponent<RectTransform>()->SetSizeDelta({400, 40});
  RectTransform& track = AddWidget(scene, canvas.Object(), "Track", {0, 0}, {0, 0});
  track.SetAnchors({0, 0}, {1, 1});
  RectTransform& fill = AddWidget(scene, track.Object(), "Fill", {0, 0}, {0, 0});
  // Anchored to the left edge and stretched in height, with the pivot on the left, so the width
  // alone changes and the fill grows to the right.
  fill.SetAnchors({0, 0}, {0, 1});
  fill.SetPivot({0, 0.5f});
  auto& slider = track.Object().AddComponent<Slider>();
  slider.SetFill(&fill);

  // Values are held to 0..1: 1.5 fills the whole 400, while -1 and NaN leave nothing. 0.25 comes
  // last because the tween below starts from it.
  const std::pair<float, float> values[] = {{0.5f, 200}, {1.5f, 400}, {-1, 0}, {std::nanf(""), 0}, {0.25f, 100}};
  for (auto [value, width] : values) {
    slider.SetValue(value);
    EXPECT_NEAR(fill.Size().x, width, 1e-3f) << "value " << value;
    EXPECT_NEAR(fill.Size().y, 40, 1e-3f);
    EXPECT_NEAR(fill.GetTransform().LocalPosition().x, -200, 1e-3f) << "the fill grows from the track's left edge";
  }

  auto& group = track.Object().AddComponent<CanvasGroup>();
  int filled = 0, faded = 0;
  TweenValueTo(slider, 1.0f, 3.0f).OnComplete([&] { ++filled; });
  FadeTo(group, 0.0f, 0.3f).OnComplete([&] { ++faded; });
  loop.RunFrame(0.1f);  // a tween started between frames first moves in the next one
  // After this 0.4 s have passed, enough for the 0.3 s fade but not for the 3 s fill. The last run
  // brings it to 3.4 s.
  loop.RunSeconds(0.3f, 0.1f);
  EXPECT_EQ(group.Alpha(), 0.0f);
  EXPECT_EQ(faded, 1);
  EXPECT_GT(slider.Value(), 0.25f);
  EXPECT_LT(slider.Value(), 1.0f);
  loop.RunSeconds(3.0f, 0.1f);
  EXPECT_EQ(slider.Value(), 1.0f);
  EXPECT_NEAR(fill.Size().x, 400, 1e-3f);
  EXPECT_EQ(filled, 1);
}
