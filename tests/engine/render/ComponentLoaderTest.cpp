/*
 * Checks from both sides how JSON component lists become render components: a table of broken
 * templates, each matched against the error it logs, and one good template whose fields are read
 * back from the instantiated objects. Both tests use the fixture's temporary assets folder, so
 * nothing here depends on shipped assets. The good template needs its texture written first, since
 * a missing texture is itself a load error.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AssetFixture.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PngFile.h"
#include "engine/render/WorldText.h"
#include "engine/render/detail/Texture.h"

using namespace engine;

namespace {

// Adds nothing to the fixture; it only gives these tests their own suite name.
class RenderLoaders : public render_test::AssetFixture {};

}  // namespace

TEST_F(RenderLoaders, BadFieldsAndMissingFilesAreLoadErrorsNamingThePlace) {
  struct Case {
    const char* components;
    // Part of the expected log line. Some rows include the path to the bad field, others only the
    // reason.
    const char* fragment;
  };
  // Several rows sit right on a limit: a field of view of 0 is refused, and so is "far" equal to
  // "near" at 5. Places count from zero, so the 3 in "colors" is reported at /colors/1.
  const std::vector<Case> cases = {
      {R"([{"type": "MeshRenderer", "mesh": "cone"}])",
       "/components/0/mesh: expected one of box, plane, cylinder, sphere, quad (got \"cone\")"},
      {R"([{"type": "MeshRenderer", "colour": "#ff0000"}])", "/components/0/colour: unknown field"},
      {R"([{"type": "MeshRenderer", "color": "red"}])", "/components/0/color: expected a colour"},
      {R"([{"type": "MeshRenderer", "texture": "Sprites/Road"}])",
       "/components/0/texture: texture \"Sprites/Road\" not found (looked for Sprites/Road.png in the assets folder)"},
      {R"([{"type": "WorldText", "text": "1", "font": "Fonts/Missing"}])",
       "/components/0/font: font \"Fonts/Missing\" not found (looked for Fonts/Missing.ttf in the assets folder)"},
      {R"([{"type": "WorldText", "outline": 0.5}])", "/components/0/outline: must lie between 0 and 0.1"},
      {R"([{"type": "Camera", "fieldOfView": 0}])", "/components/0/fieldOfView: must lie between 0 and 180 degrees"},
      {R"([{"type": "Camera", "near": 5, "far": 5}])", "/components/0/far: must be beyond \"near\""},
      {R"([{"type": "Camera", "fog": {"start": 10, "end": 5}}])", "/components/0/fog/end: must be beyond \"start\""},
      {R"([{"type": "Light", "intensity": -1}])", "/components/0/intensity: must not be negative"},
      {R"([{"type": "ParticleEffect"}])", "an effect needs a \"burst\" or a \"rate\""},
      {R"([{"type": "ParticleEffect", "burst": 5, "lifetime": [2, 1]}])", "/components/0/lifetime: min is above max"},
      {R"([{"type": "ParticleEffect", "burst": 5, "colors": ["#ffffff", 3]}])",
       "/components/0/colors/1: expected a colour"},
      {R"([{"type": "ParticleEffect", "burst": 5, "shape": "star"}])", "expected one of soft, square, spark"},
      {R"([{"type": "AnimationPlayer"}])", "/components/0/clip: expected the resource path of an animation clip"},
      {R"([{"type": "AnimationPlayer", "clip": "Anim/Nope"}])",
       "animation clip \"Anim/Nope\" not found (looked for Anim/Nope.json in the assets folder)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    const std::string error = LoadError(c.components);
    // LoadError returns "" for a template that loads, so a mistake that is wrongly accepted fails
    // here too.
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST_F(RenderLoaders, TemplatesBuildTheComponentsWithTheirFields) {
  std::filesystem::create_directories(dir.Path() / "Sprites");
  std::string error;
  // Two pixels of four bytes each make up the 8 bytes.
  ASSERT_TRUE(WritePng({2, 1, std::vector<std::uint8_t>(8, 255)}, (dir.Path() / "Sprites/Dot.png").string(), error));
  // Loads the texture by itself first, so that a bad PNG stops the test here and not inside the
  // larger template.
  ASSERT_EQ(LoadError(R"([{"type": "MeshRenderer", "texture": "Sprites/Dot"}])"), "");
  // Each component sits on its own named child, which is how the checks below find it.
  dir.Write("Thing.json", R"({
    "children": [
      {"name": "Eye", "components": [{"type": "Camera", "main": true, "fieldOfView": 50, "clearColor": "#102030",
                                      "fog": {"start": 5, "end": 50}}]},
      {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": [0, 1, 0, 0.5],
                                       "transparent": true, "lit": false, "texture": "Sprites/Dot"}]},
      {"name": "Label", "components": [{"type": "WorldText", "text": "×2", "size": 2, "align": "left"}]},
      {"name": "Fx", "components": [{"type": "ParticleEffect", "burst": 7, "size": [1, 0], "lifetime": 2}]}
    ]})");
  const Template* t = Resources::LoadTemplate("Thing");
  ASSERT_NE(t, nullptr);
  Scene scene;
  SceneObject& thing = t->Instantiate(scene);
  auto* camera = thing.GetTransform().Find("Eye")->Object().GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->IsMain());
  EXPECT_EQ(camera->fieldOfView, 50);
  // The JSON never sets an enabled flag; giving a "fog" block is enough to turn fog on.
  EXPECT_TRUE(camera->fog.enabled);
  auto* body = thing.GetTransform().Find("Body")->Object().GetComponent<MeshRenderer>();
  EXPECT_EQ(body->mesh, BuiltinMesh::Sphere);
  EXPECT_EQ(body->material.color, glm::vec4(0, 1, 0, 0.5f));
  EXPECT_TRUE(body->material.transparent);
  EXPECT_FALSE(body->material.lit);
  // Path gives back the name as the JSON wrote it, without the .png ending.
  EXPECT_EQ(TextureLibrary::Path(body->material.texture), "Sprites/Dot");
  auto* label = thing.GetTransform().Find("Label")->Object().GetComponent<WorldText>();
  EXPECT_EQ(label->Text(), "×2");
  EXPECT_EQ(label->align, TextAlign::Left);
  // The label names no font, so it must point at the shared default font itself.
  EXPECT_EQ(label->font, &Font::Default());
  auto* fx = thing.GetTransform().Find("Fx")->Object().GetComponent<ParticleEffect>();
  EXPECT_EQ(fx->Settings().burst, 7);
  // A size may run downwards, here from 1 to 0, whereas a lifetime written that way round is a
  // load error.
  EXPECT_EQ(fx->Settings().size, glm::vec2(1, 0));
  // A single number stands for a range with equal ends: 2 becomes (2, 2).
  EXPECT_EQ(fx->Settings().lifetime, glm::vec2(2, 2));
}
