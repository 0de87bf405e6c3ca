/*
 * Draws small scenes off screen and checks the finished pixels, covering canvases, sprites,
 * labels, sliders and buttons as well as their depth against 3D boxes. The fixture sets up the
 * scene, pointer, UI and renderer; a test adds its widgets, calls Render to run one frame and read
 * it back, then samples points or counts pixels of a colour. Widgets have to be in place before
 * Render, since the returned image is a snapshot. Expected colours are mostly the widget colours
 * times 255, rounded, with a small tolerance.
 */
#include <gtest/gtest.h>

#include "FramePixels.h"
#include "UiBuilder.h"
#include "engine/assets/Resources.h"
#include "engine/core/FrameLoop.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/ScriptedPointer.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace ui_test;

namespace {

constexpr glm::ivec3 kSky{26, 51, 153};  // the clear colour 0.1, 0.2, 0.6
constexpr glm::ivec3 kWhite{255, 255, 255};

// A scene with a lit red box in front of the main camera, the renderer and the UI.
class UiRenderTest : public ::testing::Test {
 protected:
  // The temporary folder becomes the resource root before a test loads anything, and the old root
  // is kept for the destructor. Pointer, UI and renderer are set up in that order; the held-button
  // test needs a press to reach the drawn tint within a single frame.
  UiRenderTest(int width, int height) : context(width, height) {
    previousRoot = Resources::Root();
    Resources::SetRoot(assets.Path());
    scene.AddSystem(std::make_unique<PointerInput>());
    UiSystem::Of(scene);
    scene.AddSystem(std::make_unique<Renderer>(scene, context.Dialect()));
    auto& eye = scene.CreateObject("Main Camera");
    // The eye looks from z -6 towards +z, so among the objects in view a smaller z is nearer.
    eye.GetTransform().SetLocalPosition({0, 0, -6});
    camera = &eye.AddComponent<Camera>();
    // kSky is this colour times 255 and rounded, 25.5 becoming 26, so the two have to change
    // together.
    camera->clearColor = {0.1f, 0.2f, 0.6f, 1.0f};
    camera->SetAsMain();
    auto& sun = scene.CreateObject("Sun");
    sun.GetTransform().SetLocalEulerAngles({40, 20, 0});
    sun.AddComponent<Light>();
  }
  // Runs before the members are destroyed, so the root no longer points into the temporary folder
  // when `assets` goes. The root is process-wide, and a later test would otherwise inherit it.
  ~UiRenderTest() override { Resources::SetRoot(previousRoot); }

  MeshRenderer& AddBox(glm::vec3 at, glm::vec3 scale, glm::vec4 color) {
    auto& o = scene.CreateObject("Box");
    o.GetTransform().SetLocalPosition(at);
    o.GetTransform().SetLocalScale(scale);
    auto& box = o.AddComponent<MeshRenderer>();
    box.material.color = color;
    return box;
  }

  // Runs one frame, reads it back and also writes it as a PNG. EXPECT is used because ASSERT can't
  // leave a function that returns a value; a failed write fails the test, yet the pixels are still
  // returned for the checks.
  ImageData Render(const std::string& file) {
    loop.RunFrame(1.0f / 60.0f);
    ImageData frame = context.ReadPixels();
    std::string error;
    EXPECT_TRUE(WritePng(frame, std::string(SLABWAY_TEST_OUTPUT) + "/" + file, error)) << error;
    return frame;
  }

  testing_support::TempDir assets;
  std::filesystem::path previousRoot;
  // Declared before the scene, so it is created first and outlives the scene's objects. `loop`
  // refers to the scene and has to stay below it.
  OffscreenContext context;
  Scene scene;
  FrameLoop loop{scene};
  Camera* camera;
};

class ScreenPanelTest : public UiRenderTest {
 protected:
  // Pixel scales by 0.5 around the centre {180, 320}, with y growing upwards: {-150, 470} becomes
  // {105, 555}.
  ScreenPanelTest() : UiRenderTest(360, 640) {}
  // The canvas is 720 × 1280 units on 360 × 640 pixels, centred.
  static glm::vec2 Pixel(glm::vec2 canvasUnits) { return glm::vec2(180, 320) + canvasUnits * 0.5f; }
};

class SmallScreenTest : public UiRenderTest {
 protected:
  // The 720-unit canvas width falls on 180 pixels here, 0.25 pixel per unit, so a 400 × 200 button
  // covers 100 × 50 pixels.
  SmallScreenTest() : UiRenderTest(180, 320) {}
};

// A 4 × 4 sprite: the top two rows red, the bottom two blue.
void WriteRedOverBlue(const std::filesystem::path& file) {
  // Filled row by row from the top, four bytes a pixel, 64 bytes in the end.
  ImageData image{4, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool top = y < 2;
      image.rgba.insert(image.rgba.end(), {std::uint8_t(top ? 255 : 0), 0, std::uint8_t(top ? 0 : 255), 255});
    }
  std::filesystem::create_directories(file.parent_path());
  std::string error;
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(WritePng(image, file.string(), error)) << error;
}

}  // namespace

TEST_F(ScreenPanelTest, APanelWithAnImageALabelAndAHalfFullSliderDrawsOverTheScene) {
  // Written under the resource root, where the path without its extension, Sprite/RedOverBlue,
  // finds it.
  WriteRedOverBlue(assets.Path() / "Sprite/RedOverBlue.png");
  AddBox({0, 0.5f, 0}, glm::vec3(2), {0.9f, 0.1f, 0.1f, 1});
  Canvas& canvas = AddCanvas(scene);
  // Spans x -300 to 300 and y 100 to 540 in canvas units. Child positions count from its centre:
  // the picture at {-150, 80} lands at {-150, 400}, the track at {0, -130} lands at {0, 190}.
  SceneObject& panel = AddImage(scene, canvas.Object(), "Panel", {0, 320}, {600, 440}, {1, 1, 1, 1}).Object();
  AddImage(scene, panel, "Picture", {-150, 80}, {200, 200}, {1, 1, 1, 1}).SetSprite("Sprite/RedOverBlue");
  auto& caption = AddWidget(scene, panel, "Caption", {150, 80}, {240, 160}).Object().AddComponent<TextLabel>();
  caption.SetText("88");
  caption.SetFontSize(120);
  caption.SetColor({0, 0, 0, 1});
  SceneObject& track = AddImage(scene, panel, "Track", {0, -130}, {500, 60}, {0.3f, 0.3f, 0.3f, 1}).Object();
  Image& fill = AddImage(scene, track, "Fill", {0, 0}, {0, 0}, {0.1f, 0.8f, 0.2f, 1});
  auto& fillRect = *fill.Object().GetComponent<RectTransform>();
  // The fill starts with no width at the track's left edge. The slider moves the right anchor to
  // its value, so 0.5 gives 250 of the track's 500 units, from x -250 to 0.
  fillRect.SetAnchors({0, 0}, {0, 1});
  fillRect.SetPivot({0, 0.5f});
  auto& slider = track.AddComponent<Slider>();
  slider.SetFill(&fillRect);
  slider.SetValue(0.5f);
  // Black, and centred at {0, 130} on the white panel: if a missing sprite were drawn as a plain
  // rectangle, both the white sample there and the count of dark pixels would fail.
  AddImage(scene, panel, "Lost", {0, -190}, {100, 40}, {0, 0, 0, 1}).SetSprite("Sprite/Nowhere");
  SceneObject& veil = AddWidget(scene, canvas.Object(), "Veil group", {-60, -40}, {80, 80}).Object();
  // The group's alpha brings the opaque black child down to 0.5, which halves the colour behind
  // it.
  veil.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  AddImage(scene, veil, "Veil", {0, 0}, {80, 80}, {0, 0, 0, 1});

  const ImageData frame = Render("ui_screen_panel.png");

  EXPECT_TRUE(Near(PixelAt(frame, {2, 2}), kSky, 2)) << Str(PixelAt(frame, {2, 2}));
  // Mirrors the veil's centre across x 0 on the same face of the box, and serves as the unveiled
  // colour for the comparison below.
  const glm::ivec3 box = PixelAt(frame, Pixel({60, -40}));
  EXPECT_TRUE(Reddish(box)) << "the box below the panel: " << Str(box);
  EXPECT_TRUE(Near(PixelAt(frame, Pixel({0, 260})), kWhite)) << "the panel over the box";
  EXPECT_TRUE(Near(PixelAt(frame, Pixel({0, 130})), kWhite)) << "a missing sprite draws nothing";

  const glm::ivec3 veiled = PixelAt(frame, Pixel({-60, -40}));
  EXPECT_TRUE(Near(veiled, box / 2, 3)) << "half-transparent black over the box: " << Str(veiled) << " vs " << Str(box);

  EXPECT_TRUE(Near(PixelAt(frame, Pixel({-150, 470})), {255, 0, 0}, 10)) << "the sprite's top is red";
  EXPECT_TRUE(Near(PixelAt(frame, Pixel({-150, 330})), {0, 0, 255}, 10)) << "the sprite's bottom is blue";

  const glm::vec2 textMin = Pixel({30, 320}), textMax = Pixel({270, 480});
  // The label's box is 120 × 80 pixels, so its strokes have to cover more than 768 of 9600. The
  // same count over the whole frame then shows that nothing dark was drawn elsewhere.
  const int ink = CountIn(frame, textMin, textMax, Dark);
  EXPECT_GT(ink, 0.08f * (textMax.x - textMin.x) * (textMax.y - textMin.y)) << "the label's strokes";
  EXPECT_EQ(CountIn(frame, {0, 0}, {360, 640}, Dark), ink) << "dark pixels outside the label";

  const glm::ivec3 green{26, 204, 51}, grey{77, 77, 77};
  const auto isGreen = [&](glm::ivec3 c) { return Near(c, green); };
  EXPECT_TRUE(Near(PixelAt(frame, Pixel({-125, 190})), green)) << Str(PixelAt(frame, Pixel({-125, 190})));
  EXPECT_TRUE(Near(PixelAt(frame, Pixel({125, 190})), grey)) << Str(PixelAt(frame, Pixel({125, 190})));
  // The region stays 4 units inside the edges to keep edge pixels out of the count. It is 121 × 26
  // pixels, 3146 in all, of which more than 95 % have to be green.
  const float leftHalf = (Pixel({-4, 216}) - Pixel({-246, 164})).x * (Pixel({-4, 216}) - Pixel({-246, 164})).y;
  EXPECT_GT(CountIn(frame, Pixel({-246, 164}), Pixel({-4, 216}), isGreen), 0.95f * leftHalf);
  EXPECT_EQ(CountIn(frame, Pixel({4, 164}), Pixel({246, 216}), isGreen), 0) << "the fill stops at half the track";
}

TEST_F(SmallScreenTest, AWorldCanvasStandsInTheSceneBehindWhatIsNearer) {
  // Made first, but nearer: it must still show over the board.
  Canvas& counter = AddCanvas(scene, "Counter canvas", Canvas::Mode::WorldSpace);
  counter.GetTransform().SetLocalPosition({-1.2f, 0.55f, -0.5f});
  // At 0.01 world units per canvas unit the 40 × 30 badge measures 0.4 × 0.3 and spans x -1.4 to
  // -1.0, in front of the 3 × 1.5 board.
  counter.GetTransform().SetLocalScale(glm::vec3(0.01f));
  counter.Object().GetComponent<RectTransform>()->SetSizeDelta({40, 30});
  AddImage(scene, counter.Object(), "Badge", {0, 0}, {40, 30}, {1, 0.9f, 0.1f, 1});
  Canvas& board = AddCanvas(scene, "Gate canvas", Canvas::Mode::WorldSpace);
  board.GetTransform().SetLocalScale(glm::vec3(0.01f));
  board.Object().GetComponent<RectTransform>()->SetSizeDelta({300, 150});
  Image& face = AddImage(scene, board.Object(), "Board", {0, 0}, {0, 0}, {0.2f, 0.4f, 0.9f, 1});
  // Anchors at opposite corners with zero size stretch the face over the whole board.
  face.Object().GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  auto& label = AddWidget(scene, face.Object(), "Label", {0, 0}, {300, 150}).Object().AddComponent<TextLabel>();
  label.SetText("+42");
  label.SetFontSize(100);
  // Nearer than the board, over its right end.
  AddBox({1.2f, 0, -1}, {0.6f, 2, 0.2f}, {0.9f, 0.1f, 0.1f, 1});

  const ImageData frame = Render("ui_world_canvas.png");

  const auto at = [&](glm::vec3 world) { return glm::vec2(camera->WorldToScreenPoint(world)); };
  EXPECT_TRUE(Near(PixelAt(frame, at({-1.35f, -0.5f, 0})), {51, 102, 230}, 3))
      << "the board, unlit: " << Str(PixelAt(frame, at({-1.35f, -0.5f, 0})));
  EXPECT_TRUE(Near(PixelAt(frame, at({-1.2f, 0.55f, -0.5f})), {255, 230, 26}, 3))
      << "the nearer canvas over the board: " << Str(PixelAt(frame, at({-1.2f, 0.55f, -0.5f})));
  // This point lies on the board's plane. The line to it from the eye meets the box's front, at z
  // -1.1, near {1.14, 0.49}, inside the box's x range of 0.9 to 1.5.
  EXPECT_TRUE(Reddish(PixelAt(frame, at({1.4f, 0.6f, 0})))) << "the nearer box hides the board's end";
  // No colour is set on the label, so this also checks that its default is white. The region ends
  // at x 0.5, short of the box.
  const int white = CountIn(frame, at({-0.9f, -0.5f, 0}), at({0.5f, 0.5f, 0}), [](glm::ivec3 c) {
    return Near(c, {255, 255, 255}, 30);
  });
  EXPECT_GT(white, 60) << "the label's strokes on the board";
  EXPECT_TRUE(Near(PixelAt(frame, {2, 2}), kSky, 2));
}

TEST_F(SmallScreenTest, AWorldCanvasOnTopShowsThroughNearerObjectsButUnderTheScreenCanvases) {
  Canvas& counter = AddCanvas(scene, "Counter canvas", Canvas::Mode::WorldSpace);
  // Without this the box at z -2 would cover the badge, as the nearer box covers the board's end
  // in the test above.
  counter.onTop = true;
  counter.GetTransform().SetLocalPosition({-0.6f, 0, 0});
  counter.GetTransform().SetLocalScale(glm::vec3(0.01f));
  counter.Object().GetComponent<RectTransform>()->SetSizeDelta({100, 60});
  AddImage(scene, counter.Object(), "Badge", {0, 0}, {100, 60}, {1, 0.9f, 0.1f, 1});
  AddBox({-0.6f, 0, -2}, {1.5f, 1.5f, 0.2f}, {0.9f, 0.1f, 0.1f, 1});  // nearer, all over the badge
  // The cover's 40 units are 10 pixels here, from 85 to 95 across and 155 to 165 up.
  Canvas& screen = AddCanvas(scene);
  AddImage(scene, screen.Object(), "Cover", {0, 0}, {40, 40}, {0.1f, 0.9f, 0.2f, 1});  // the screen's centre

  const ImageData frame = Render("ui_world_canvas_on_top.png");

  const auto at = [&](glm::vec3 world) { return glm::vec2(camera->WorldToScreenPoint(world)); };
  // The line from the eye to this point crosses the box's front, at z -2.1, at x -0.585, so a
  // canvas tested against depth would give red here.
  EXPECT_TRUE(Near(PixelAt(frame, at({-0.9f, 0, 0})), {255, 230, 26}, 3))
      << "the badge over the nearer box: " << Str(PixelAt(frame, at({-0.9f, 0, 0})));
  EXPECT_TRUE(Near(PixelAt(frame, {90, 160}), {26, 230, 51}, 3))
      << "the screen canvas over the badge: " << Str(PixelAt(frame, {90, 160}));
}

TEST_F(SmallScreenTest, ChineseTextIsSetInTheFallbackFont) {
  Canvas& canvas = AddCanvas(scene);
  SceneObject& panel = AddImage(scene, canvas.Object(), "Panel", {0, 0}, {700, 300}, {1, 1, 1, 1}).Object();
  auto& label = AddWidget(scene, panel, "Label", {0, 0}, {700, 300}).Object().AddComponent<TextLabel>();
  label.SetText("金币 120");
  label.SetFontSize(160);
  label.SetColor({0, 0, 0, 1});
  // Addresses are compared: the label has to use the shared fallback font itself, not an equal
  // one.
  EXPECT_EQ(&label.UsedFont(), &Font::Fallback());

  const ImageData frame = Render("ui_chinese_label.png");

  // The canvas is 720 × 1280 units on 180 × 320 pixels: the panel is 175 × 75 pixels around the centre.
  const int ink = CountIn(frame, {3, 123}, {177, 197}, Dark);
  EXPECT_GT(ink, 500) << "the label's strokes";
  // An equal count over the full frame shows that no stroke spilled off the panel onto the sky.
  EXPECT_EQ(CountIn(frame, {0, 0}, {180, 320}, Dark), ink);
}

TEST_F(SmallScreenTest, AHeldButtonShowsItsPressedTint) {
  testing_support::ScriptedPointer finger;
  Canvas& canvas = AddCanvas(scene);
  Button& button = AddButton(scene, canvas.Object(), "Play", {0, 0}, {400, 200});
  // Half of white: 127.5 rounds to 128.
  button.pressedTint = {0.5f, 0.5f, 0.5f, 1};
  const glm::vec2 centre{90, 160};

  // The press is picked up by the frame that Render runs, and so is the release, so each change
  // needs its own Render before the sample.
  finger.Press(centre);
  const glm::ivec3 held = PixelAt(Render("ui_button_held.png"), centre);
  EXPECT_TRUE(Near(held, {128, 128, 128}, 2)) << Str(held);
  finger.Release();
  const glm::ivec3 released = PixelAt(Render("ui_button_released.png"), centre);
  EXPECT_TRUE(Near(released, kWhite, 2)) << Str(released);
}
