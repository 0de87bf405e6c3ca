/*
 * Draws small scenes into an offscreen context and judges the pixels read back. Expected places
 * come from the camera's own projection of world points, so projection and drawing have to agree.
 * The lighting checks compute the expected brightness from the ambient share, the angle of the
 * light and the material colour. The last test looks at no pixels and asks the renderer after each
 * frame whether it drew.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>

#include "SceneBuilder.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

using namespace engine;
using namespace render_test;

namespace {

// Image rows run from the top while screen points count from the bottom, so the row is flipped: in
// a picture 320 high, yFromBottom = 2 is row 317. The point must lie inside the image. Alpha is
// dropped.
glm::ivec3 PixelAt(const ImageData& image, int x, int yFromBottom) {
  const int y = image.height - 1 - yFromBottom;
  const auto* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2]};
}

// Pixels inside a screen rectangle (bottom-left origin) that pass `test`.
template <class F>
int CountIn(const ImageData& image, glm::vec2 min, glm::vec2 max, F&& test) {
  // The rectangle is clamped to the image, so one partly or wholly outside is fine and the latter
  // counts 0. Corners are cut to whole pixels and the upper ones are exclusive: (0, 0) to (180,
  // 320) covers a 180 by 320 picture exactly.
  int n = 0;
  for (int y = std::max(0, static_cast<int>(min.y)); y < std::min(image.height, static_cast<int>(max.y)); ++y)
    for (int x = std::max(0, static_cast<int>(min.x)); x < std::min(image.width, static_cast<int>(max.x)); ++x)
      if (test(PixelAt(image, x, y))) ++n;
  return n;
}

std::string Str(glm::ivec3 c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

// Compares red with the other channels instead of a fixed colour, so differently shaded red faces
// pass. (200, 22, 22) passes; (130, 70, 20) does not, since 2 × 70 exceeds 130.
bool Reddish(glm::ivec3 c) { return c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b; }
// Dark and White leave a wide gap between them, so the grey pixels where a stroke blends into the
// quad count as neither.
bool Dark(glm::ivec3 c) { return c.r < 60 && c.g < 60 && c.b < 60; }
bool White(glm::ivec3 c) { return c.r > 230 && c.g > 230 && c.b > 230; }

}  // namespace

TEST(OffscreenRender, BoxColourWhereProjectedAndLabelPixelsOnTheQuad) {
  OffscreenContext context(180, 320);
  Scene scene;
  auto& renderer = scene.AddSystem(std::make_unique<Renderer>(scene, context.Dialect()));
  FrameLoop loop(scene);
  Camera& camera = AddCamera(scene, {0, 0, -6});
  AddSun(scene, {40, 20, 0});
  const glm::vec3 boxAt{0, 1.5f, 0};
  AddMesh(scene, BuiltinMesh::Box, boxAt, glm::vec3(1.5f), {0.9f, 0.1f, 0.1f, 1});
  // Unlit, so the sun cannot shade the quad and its white stays white for the count below.
  AddMesh(scene, BuiltinMesh::Quad, {0, -1.5f, 0}, {3, 1.5f, 1}, {1, 1, 1, 1}, false);
  // The label sits 0.01 nearer to the camera than the quad, which keeps the two from having equal
  // depth.
  WorldText& label = AddText(scene, "88", {0, -1.5f, -0.01f}, 1.0f, {0, 0, 0, 1});

  loop.RunFrame(1.0f / 60.0f);
  const ImageData frame = context.ReadPixels();
  std::string error;
  const std::string file = std::string(SLABWAY_TEST_OUTPUT) + "/offscreen_box_label.png";
  ASSERT_TRUE(WritePng(frame, file, error)) << error;
  int w = 0, h = 0, n = 0;
  // Four channels are requested whatever the file holds, so the decoded bytes have the same layout
  // as frame.rgba. PNG is lossless, so they must match exactly.
  stbi_uc* decoded = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(decoded, decoded + w * h * 4), frame.rgba);
  stbi_image_free(decoded);

  EXPECT_EQ(renderer.Stats().drawCalls, 3);  // the box, the quad, the label
  EXPECT_EQ(renderer.Stats().objects, 3);
  const glm::ivec3 sky = PixelAt(frame, 2, 2);
  EXPECT_EQ(sky, glm::ivec3(26, 51, 153));  // the clear colour, 0.1/0.2/0.6 of 255

  const glm::vec2 box = glm::vec2(camera.WorldToScreenPoint(boxAt));
  EXPECT_TRUE(Reddish(PixelAt(frame, static_cast<int>(box.x), static_cast<int>(box.y))))
      << Str(PixelAt(frame, static_cast<int>(box.x), static_cast<int>(box.y)));
  // Both corners lie on the near face, at z = -0.75. The box's underside is also in view below it,
  // but gets only ambient light: 0.35 × 0.9 × 255 is about 80 red, too dark for Reddish.
  const glm::vec2 boxMin = glm::vec2(camera.WorldToScreenPoint(boxAt - glm::vec3(0.75f, 0.75f, 0.75f)));
  const glm::vec2 boxMax = glm::vec2(camera.WorldToScreenPoint(boxAt + glm::vec3(0.75f, 0.75f, -0.75f)));
  const int red = CountIn(frame, boxMin, boxMax, Reddish);
  // The face must be red for at least 80 percent of its projected area, which leaves room for
  // cut-off edge pixels.
  EXPECT_GT(red, 0.8f * (boxMax.x - boxMin.x) * (boxMax.y - boxMin.y));
  // All red in the picture has to lie in the box's rectangle, widened by two pixels for rounding
  // at the edges.
  EXPECT_EQ(CountIn(frame, {0, 0}, {180, 320}, Reddish), CountIn(frame, boxMin - 2.0f, boxMax + 2.0f, Reddish))
      << "red outside the box";

  const glm::vec2 quadMin = glm::vec2(camera.WorldToScreenPoint({-1.5f, -2.25f, 0}));
  const glm::vec2 quadMax = glm::vec2(camera.WorldToScreenPoint({1.5f, -0.75f, 0}));
  const TextExtent extent = label.Extent();
  // The text is centred on its position, so half its extent lies on each side.
  const glm::vec2 textMin = glm::vec2(camera.WorldToScreenPoint({-extent.width / 2, -1.5f - extent.height / 2, 0}));
  const glm::vec2 textMax = glm::vec2(camera.WorldToScreenPoint({extent.width / 2, -1.5f + extent.height / 2, 0}));
  const int ink = CountIn(frame, textMin, textMax, Dark);
  EXPECT_GT(ink, 0.1f * (textMax.x - textMin.x) * (textMax.y - textMin.y)) << "the label's strokes";
  // The sky does not disturb this count: its blue of 153 is far above the limit of Dark.
  EXPECT_EQ(CountIn(frame, {0, 0}, {180, 320}, Dark), ink) << "dark pixels outside the label";
  EXPECT_GT(CountIn(frame, quadMin, quadMax, White), 0.4f * (quadMax.x - quadMin.x) * (quadMax.y - quadMin.y));
}

TEST(OffscreenRender, TheFrontFacesShowAndTheLightComesFromItsSide) {
  OffscreenContext context(120, 120);
  Scene scene;
  scene.AddSystem(std::make_unique<Renderer>(scene, context.Dialect()));
  FrameLoop loop(scene);
  Camera& camera = AddCamera(scene, {0, 0, -5});
  camera.clearColor = {0, 0, 0, 1};
  auto& sun = scene.CreateObject("Sun");
  sun.AddComponent<Light>();  // ambient 0.35, travelling along the camera's view (+z)
  // A grey of 0.6 keeps the fully lit face at 1.35 × 0.6 = 0.81, below the point where the colour
  // would clip and hide a wrong brightness.
  auto& box = AddMesh(scene, BuiltinMesh::Box, {0, 0, 0}, glm::vec3(2), {0.6f, 0.6f, 0.6f, 1});
  const glm::ivec2 centre = glm::ivec2(glm::vec2(camera.WorldToScreenPoint({0, 0, 0})));

  // Facing the light the near face is lit fully; a far face seen through a
  // wrongly culled near one would get only the ambient share.
  loop.RunFrame(0.02f);
  EXPECT_NEAR(PixelAt(context.ReadPixels(), centre.x, centre.y).r, (0.35f + 1.0f) * 0.6f * 255, 3);

  // Turned by 45°, light travelling along +x: the face turned towards -x,
  // which shows on the left, is lit; the right one has only ambient light.
  box.GetTransform().SetLocalEulerAngles({0, 45, 0});
  sun.GetTransform().SetLocalEulerAngles({0, 90, 0});
  loop.RunFrame(0.02f);
  const ImageData frame = context.ReadPixels();
  // The left face meets the light at 45°, whose cosine is 0.7071, giving about 162. The right face
  // is turned away and keeps about 54. Both samples lie 15 pixels from the upright edge that now
  // faces the camera.
  EXPECT_NEAR(PixelAt(frame, centre.x - 15, centre.y).r, (0.35f + 0.7071f) * 0.6f * 255, 3);
  EXPECT_NEAR(PixelAt(frame, centre.x + 15, centre.y).r, 0.35f * 0.6f * 255, 3);
}

TEST(OffscreenRender, ABevelledBoxDarkensAlongItsEdgesOnlyAndIsABatchOfItsOwn) {
  OffscreenContext context(180, 320);
  Scene scene;
  auto& renderer = scene.AddSystem(std::make_unique<Renderer>(scene, context.Dialect()));
  FrameLoop loop(scene);
  Camera& camera = AddCamera(scene, {0, 0, -6});
  AddSun(scene, {0, 0, 0});  // straight along the view: every front face lit alike
  // The boxes stand equally far above and below the camera's axis, so they differ only in the
  // bevel.
  const glm::vec3 plainAt{0, 1.2f, 0}, bevelledAt{0, -1.2f, 0};
  AddMesh(scene, BuiltinMesh::Box, plainAt, {2, 1, 1}, {0.9f, 0.5f, 0.3f, 1});
  AddMesh(scene, BuiltinMesh::Box, bevelledAt, {2, 1, 1}, {0.9f, 0.5f, 0.3f, 1}).material.bevel = 0.1f;
  loop.RunFrame(1.0f / 60.0f);
  const ImageData frame = context.ReadPixels();
  // Mesh, colour and flags are the same, so the second call comes from the bevel alone.
  EXPECT_EQ(renderer.Stats().drawCalls, 2);

  // Returns the colour drawn at a world point's pixel, which belongs to the point itself only if
  // nothing nearer covers it. The points used below lie on the boxes' near faces.
  const auto at = [&](glm::vec3 world) {
    const glm::vec2 p(camera.WorldToScreenPoint(world));
    return PixelAt(frame, static_cast<int>(p.x), static_cast<int>(p.y));
  };
  // Just inside the left edge of the front face (x = −1 + 0.03) and at its middle.
  const glm::vec3 edge{-0.97f, 0, -0.5f}, middle{0, 0, -0.5f};
  EXPECT_EQ(at(plainAt + edge), at(plainAt + middle)) << "no bevel: one colour across the face";
  EXPECT_EQ(at(bevelledAt + middle), at(plainAt + middle)) << "the bevel leaves the face's middle as it was";
  // The sample lies 0.03 from the face's edge and must have lost more than a quarter of the
  // middle's red.
  EXPECT_LT(at(bevelledAt + edge).r, at(bevelledAt + middle).r * 3 / 4)
      << Str(at(bevelledAt + edge)) << " at the edge, " << Str(at(bevelledAt + middle)) << " in the middle";
}

TEST(OffscreenRender, AnUnchangedFrameIsLeftUndrawnWhenAskedAndAnyChangeDrawsAgain) {
  OffscreenContext context(90, 160);
  Scene scene;
  auto& renderer = scene.AddSystem(std::make_unique<Renderer>(scene, context.Dialect()));
  // Skipping has to be switched on; the test then expects a frame to be drawn only if something
  // differs from the frame before.
  renderer.SetSkipUnchangedFrames(true);
  FrameLoop loop(scene);
  AddCamera(scene, {0, 0, -6});
  AddSun(scene, {40, 20, 0});
  MeshRenderer& box = AddMesh(scene, BuiltinMesh::Box, {0, 0, 0}, glm::vec3(1.5f), {0.9f, 0.1f, 0.1f, 1});
  WorldText& label = AddText(scene, "1", {0, -1.5f, -0.01f}, 1.0f, {0, 0, 0, 1});
  // Each call runs one whole frame, so the checks below depend on their order: each one compares
  // with the state the previous call left.
  const auto drew = [&] {
    loop.RunFrame(1.0f / 60.0f);
    return renderer.Drew();
  };
  EXPECT_TRUE(drew()) << "the first frame";
  EXPECT_FALSE(drew()) << "nothing changed";
  // A move of 0.01 is about a quarter of a pixel here, so even a change that barely shows must
  // count.
  box.GetTransform().SetPosition({0.01f, 0, 0});
  EXPECT_TRUE(drew()) << "a mesh moved";
  EXPECT_FALSE(drew());
  box.material.color.g = 0.2f;
  EXPECT_TRUE(drew()) << "a colour changed";
  label.SetText("2");
  EXPECT_TRUE(drew()) << "a text changed";
  Screen::SetSize(100, 160);
  EXPECT_TRUE(drew()) << "the screen was resized";
  // Going back to the first size is a change too, as the last frame had the other one.
  Screen::SetSize(90, 160);
  EXPECT_TRUE(drew());
  // Nothing in the scene differs here, so the request alone must force a drawing. It holds for one
  // frame, after which skipping resumes.
  renderer.Redraw();
  EXPECT_TRUE(drew()) << "the window lost its picture";
  EXPECT_FALSE(drew());
}
