/*
 * Builds UI object trees from JSON text and checks the values the widgets end up with, the errors
 * that malformed fields raise and the log line for a missing sprite. The fixture registers the
 * component types and points the resource root at a temporary folder holding one small PNG, so
 * sprite paths resolve there. Text passes through Template::FromJson, which throws on a bad field;
 * a good template is then instantiated into the fixture's scene, where the tests look objects up
 * by path.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiComponents.h"
#include "tests/support/TempDir.h"

using namespace engine;
using nlohmann::json;

namespace {

// The resource root is static state shared by the whole process, so the fixture saves it, replaces
// it and puts it back. The scene is declared last and so is destroyed first, before the templates
// and the folder its objects came from.
class UiTemplateTest : public ::testing::Test {
 protected:
  // The old root has to be read before SetRoot replaces it. The image is 2 by 2 with 4 bytes a
  // pixel, hence 16 bytes. A failed write is reported with EXPECT because the fatal ASSERT form
  // cannot be used in a constructor.
  UiTemplateTest() : previousRoot(Resources::Root()) {
    RegisterRenderComponents();
    RegisterUiComponents();
    Resources::SetRoot(assets.Path());
    std::filesystem::create_directories(assets.Path() / "Sprite");
    std::string error;
    EXPECT_TRUE(
        WritePng({2, 2, std::vector<std::uint8_t>(16, 200)}, (assets.Path() / "Sprite/Goldincome.png").string(), error))
        << error;
  }
  // The body runs before the members are destroyed, so the root has already moved off the
  // temporary folder when that goes.
  ~UiTemplateTest() override { Resources::SetRoot(previousRoot); }

  // Each call makes a new template and one instance of it. The template is kept in the fixture
  // until the test ends, and the returned object belongs to the scene. Text that is not valid
  // JSON, or a field the loader rejects, throws out of here and fails the test.
  SceneObject& Build(const char* text) {
    templates.push_back(Template::FromJson(json::parse(text), "Prefabs/UI/Test.json"));
    return templates.back()->Instantiate(scene);
  }

  std::filesystem::path previousRoot;
  testing_support::TempDir assets;
  std::vector<std::unique_ptr<Template>> templates;
  Scene scene;
};

}  // namespace

TEST_F(UiTemplateTest, EveryWidgetTypeReadsItsFieldsAndLinks) {
  // The canvas names a camera that comes later in the text, and the slider names a fill below
  // itself, so neither link can be resolved until the objects it points to exist. The camera is
  // found from the root, the fill by a path from the slider's own object.
  SceneObject& root = Build(R"({
    "name": "GlobalCanvasGroup",
    "children": [
      {"name": "GlobalCanvas", "components": [
         {"type": "RectTransform"},
         {"type": "Canvas", "camera": "UICamera", "referenceResolution": [720, 1280], "match": 0.5,
          "sortOrder": 2, "planeDistance": 50},
         {"type": "CanvasGroup", "alpha": 0.25, "input": false}],
       "children": [
         {"name": "GoldIncome", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
             "position": [0, 40], "size": [-20, 120]},
            {"type": "Image", "sprite": "Sprite/Goldincome", "color": "#ff8000"},
            {"type": "Button", "pressedTint": [0.5, 0.5, 0.5]}],
          "children": [
            {"name": "Coin", "components": [
               {"type": "RectTransform"},
               {"type": "TextLabel", "text": "金币 200", "fontSize": 48, "color": "#102030",
                "align": "left", "verticalAlign": "top", "outline": 0.05, "outlineColor": "#ffffff"}]}]},
         {"name": "Slider", "components": [{"type": "RectTransform"}, {"type": "Slider", "value": 0.25, "fill": "Track/Fill"}],
          "children": [{"name": "Track", "children": [
            {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1]}, {"type": "Image"}]}]}]}]},
      {"name": "UICamera", "components": [{"type": "Camera", "orthographic": true}]}
    ]
  })");

  SceneObject& main = root.GetTransform().Find("GlobalCanvas")->Object();
  auto* canvas = main.GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  // The text gives no mode, so this checks the default.
  EXPECT_EQ(canvas->mode, Canvas::Mode::ScreenSpace);
  EXPECT_EQ(canvas->UiCamera(), root.GetTransform().Find("UICamera")->Object().GetComponent<Camera>());
  EXPECT_EQ(canvas->match, 0.5f);
  EXPECT_EQ(canvas->sortOrder, 2);
  EXPECT_EQ(canvas->planeDistance, 50.0f);
  auto* group = main.GetComponent<CanvasGroup>();
  EXPECT_EQ(group->Alpha(), 0.25f);
  EXPECT_FALSE(group->InputEnabled());

  SceneObject& gold = main.GetTransform().Find("GoldIncome")->Object();
  auto* rect = gold.GetComponent<RectTransform>();
  EXPECT_EQ(rect->AnchorMin(), glm::vec2(0, 0));
  EXPECT_EQ(rect->AnchorMax(), glm::vec2(1, 0));
  EXPECT_EQ(rect->Pivot(), glm::vec2(0.5f, 0));
  EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(0, 40));
  // A negative width is valid and is kept as written.
  EXPECT_EQ(rect->SizeDelta(), glm::vec2(-20, 120));
  auto* image = gold.GetComponent<Image>();
  EXPECT_TRUE(image->GetSprite().IsLoaded());
  EXPECT_EQ(image->GetSprite().Path(), "Sprite/Goldincome");
  EXPECT_EQ(image->GetSprite().Size(), glm::ivec2(2, 2));
  // The hex pair 80 is 128, so green is 128 / 255. Neither this colour nor the three-number tint
  // below gives an alpha, and both get 1.
  EXPECT_EQ(image->Color(), glm::vec4(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(gold.GetComponent<Button>()->pressedTint, glm::vec4(0.5f, 0.5f, 0.5f, 1));

  auto* label = gold.GetTransform().Find("Coin")->Object().GetComponent<TextLabel>();
  EXPECT_EQ(label->Text(), "金币 200");
  EXPECT_EQ(label->FontSize(), 48.0f);
  EXPECT_EQ(label->Align(), TextAlign::Left);
  EXPECT_EQ(label->VerticalAlignment(), VerticalAlign::Top);
  EXPECT_EQ(label->Style().outline, 0.05f);
  EXPECT_EQ(label->Style().outlineColor, glm::vec4(1));

  SceneObject& sliderObject = main.GetTransform().Find("Slider")->Object();
  auto* slider = sliderObject.GetComponent<Slider>();
  EXPECT_EQ(slider->Value(), 0.25f);
  // Fatal on a mismatch, because the next line follows the pointer.
  ASSERT_EQ(slider->Fill(), sliderObject.GetTransform().Find("Track/Fill")->Object().GetComponent<RectTransform>());
  // The text sets this anchor to (0, 1); the slider's value of 0.25 replaced x and left y alone.
  EXPECT_EQ(slider->Fill()->AnchorMax(), glm::vec2(0.25f, 1));
  // An image without a sprite field has no sprite at all, a state apart from one whose file is
  // missing.
  EXPECT_TRUE(sliderObject.GetTransform().Find("Track/Fill")->Object().GetComponent<Image>()->GetSprite().IsNone());
}

TEST_F(UiTemplateTest, MalformedFieldsAreLoadErrorsNamingTheField) {
  struct Case {
    const char* component;
    const char* expected;
  };
  // Each expected text starts at the field or the link at fault, so a case cannot pass on an error
  // about something else. The misspelt alpha is deliberate: a field the component does not know is
  // an error, not something to skip.
  const Case cases[] = {
      {R"({"type": "Canvas", "mode": "overlay"})", "/mode: expected one of screen, world (got \"overlay\")"},
      {R"({"type": "Canvas", "referenceResolution": [720, 0]})", "/referenceResolution: both sides must be above 0"},
      {R"({"type": "Canvas", "match": 2})", "/match: must lie between 0 and 1"},
      {R"({"type": "Canvas", "camera": "Nowhere"})", "refers to \"Nowhere\", which is not in the template"},
      {R"({"type": "Canvas", "mode": "world", "camera": "UICamera"})", "/camera: only a screen canvas"},
      {R"({"type": "RectTransform", "size": [100]})", "/size: expected an array of 2 numbers"},
      {R"({"type": "RectTransform", "anchorMin": [0.6, 0], "anchorMax": [0.4, 1]})",
       "/anchorMax: must not lie left of"},
      {R"({"type": "CanvasGroup", "alpha": 1.5})", "/alpha: must lie between 0 and 1"},
      {R"({"type": "CanvasGroup", "input": "yes"})", "/input: expected true or false"},
      {R"({"type": "CanvasGroup", "alhpa": 0.5})", "/alhpa: unknown field"},
      {R"({"type": "Image", "color": "#12"})", "/color: expected a colour"},
      {R"({"type": "Image", "sprite": 7})", "/sprite: expected a string"},
      {R"({"type": "Image", "sprite": ""})", "/sprite: expected the resource path of a PNG sprite"},
      {R"({"type": "TextLabel", "fontSize": 0})", "/fontSize: must be above 0"},
      {R"({"type": "TextLabel", "align": "middle"})", "/align: expected one of left, center, right"},
      {R"({"type": "TextLabel", "outline": 0.5})", "/outline: must lie between 0 and 0.1"},
      {R"({"type": "TextLabel", "font": "Fonts/Missing"})", "font \"Fonts/Missing\" not found"},
      {R"({"type": "Button", "pressedTint": "grey"})", "/pressedTint: expected a colour"},
      {R"({"type": "Slider", "value": -0.5})", "/value: must lie between 0 and 1"},
      {R"({"type": "Slider", "fill": "Fill"})", "object \"Root\" refers to \"Fill\", which is not in the template"},
  };
  for (const Case& c : cases) {
    // The component sits on a root that has a UICamera child. The world canvas can therefore fail
    // only for its mode, since its camera does exist, while "Nowhere" and "Fill" have no object to
    // match.
    const json tree = {{"name", "Root"},
                       {"children", json::array({{{"name", "UICamera"}}})},
                       {"components", json::array({json::parse(c.component)})}};
    try {
      // Loading alone has to throw, with no instance made. If it returns, the failure is recorded
      // and the remaining cases still run.
      Template::FromJson(tree, "Prefabs/UI/Broken.json");
      ADD_FAILURE() << c.component << ": loaded";
    } catch (const AssetError& e) {
      const std::string what = e.what();
      // The message must name the file as well as the field. Both searches print the full text
      // when they fail.
      EXPECT_NE(what.find("Prefabs/UI/Broken.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << c.component << "\n  got: " << what;
    }
  }
}

// Used by two images, a missing sprite is still one line: the file is reported once.
TEST_F(UiTemplateTest, AMissingSpriteIsOneErrorLineAndTheImageDrawsNothing) {
  // Capturing starts before the first build, so the load that reports the file is counted.
  LogCapture log;
  const char* badge = R"({"name": "Badge", "components": [{"type": "Image", "sprite": "Sprite/GoldincomeAds"}]})";
  Build(badge);
  // A second template and a second image ask for the same file, which must not add a line.
  SceneObject& root = Build(badge);
  const Sprite& sprite = root.GetComponent<Image>()->GetSprite();
  EXPECT_TRUE(sprite.IsMissing());
  // A missing sprite still knows the path it was asked for, without the .png that the log line
  // adds.
  EXPECT_EQ(sprite.Path(), "Sprite/GoldincomeAds");
  // Counts lines of every level, so a repeat logged as a mere warning would fail too.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "assets: Sprite/GoldincomeAds.png: not found in"));

  // Swapping in a sprite that exists brings the picture back.
  root.GetComponent<Image>()->SetSprite("Sprite/Goldincome");
  EXPECT_TRUE(root.GetComponent<Image>()->GetSprite().IsLoaded());
}
