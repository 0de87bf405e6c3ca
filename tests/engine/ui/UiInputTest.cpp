/*
 * Checks which button a screen point hits and what a press, a drag and a release make of it. The
 * first tests ask UiSystem::ButtonAt directly about small widget trees; the later ones queue
 * events on a ScriptedPointer and run a frame, in which they become clicks and pressed states. The
 * steps of a gesture are spread over frames, so each is handled before the next. The fixture fixes
 * the screen size on which the conversion from canvas units to pixels rests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiBuilder.h"
#include "engine/core/FrameLoop.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/ScriptedPointer.h"

using namespace engine;
using namespace ui_test;
using testing_support::ScriptedPointer;

namespace {

// A 720 × 1280 screen, so canvas units are pixels from the centre (360, 640).
class UiInputTest : public ::testing::Test {
 protected:
  UiInputTest() {
    Screen::SetSize(720, 1280);
    scene.AddSystem(std::make_unique<PointerInput>());
    ui = &UiSystem::Of(scene);
  }
  // The screen size is static and outlives the test, so it is put back for the tests that follow.
  ~UiInputTest() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  // Moves the origin from the screen's centre to its bottom-left corner: (250, 500) becomes (610,
  // 1140).
  static glm::vec2 Pixel(glm::vec2 canvasUnits) { return canvasUnits + glm::vec2(360, 640); }

  ScriptedPointer finger;
  Scene scene;
  FrameLoop loop{scene};
  UiSystem* ui;
};

// A miss comes back as a null button; naming it lets hits and misses be compared as text.
std::string NameOf(const Button* button) { return button ? button->Object().Name() : "nothing"; }

}  // namespace

TEST_F(UiInputTest, TheTopMostWidgetTakingInputGetsTheTap) {
  // Canvas ─ Back (button, 400²) ─ Outer (group) ─ Panel (group) ─ Front (button, 200²); all centred.
  struct Tree {
    Canvas* canvas;
    Button *back, *front;
    CanvasGroup *outer, *panel;
  };
  struct Case {
    const char* name;
    // Applied to the finished tree before the hit test, so each case differs from the plain one by
    // just this.
    std::function<void(Scene&, Tree&)> change;
    glm::vec2 at;
    const char* expected;
  };
  // Back reaches 200 units from the centre and Front 100, so (150, 150) is on Back alone and (300,
  // 300) on neither.
  const std::vector<Case> cases = {
      {"the later sibling is on top", [](Scene&, Tree&) {}, {0, 0}, "Front"},
      {"beside the front button the back one is hit", [](Scene&, Tree&) {}, {150, 150}, "Back"},
      {"outside every widget nothing is", [](Scene&, Tree&) {}, {300, 300}, "nothing"},
      {"moving to the last sibling brings a widget on top",
       [](Scene&, Tree& t) { t.back->GetTransform().SetAsLastSibling(); },
       {0, 0},
       "Back"},
      {"a group with input off lets the tap through to what lies beneath",
       [](Scene&, Tree& t) { t.panel->SetInputEnabled(false); },
       {0, 0},
       "Back"},
      {"an inner group cannot take input under an outer one that is off",
       [](Scene&, Tree& t) { t.outer->SetInputEnabled(false); },
       {0, 0},
       "Back"},
      {"a disabled group has no say",
       [](Scene&, Tree& t) {
         t.outer->SetInputEnabled(false);
         t.outer->SetEnabled(false);
       },
       {0, 0},
       "Front"},
      {"a group at alpha 0 still takes the tap", [](Scene&, Tree& t) { t.panel->SetAlpha(0); }, {0, 0}, "Front"},
      {"a hidden widget takes nothing", [](Scene&, Tree& t) { t.front->Object().SetActive(false); }, {0, 0}, "Back"},
      {"a hidden parent hides the widgets below it",
       [](Scene&, Tree& t) { t.outer->Object().SetActive(false); },
       {0, 0},
       "Back"},
      {"a label on a button hands its tap to the button",
       [](Scene& s, Tree& t) {
         RectTransform& r = AddWidget(s, t.front->Object(), "Caption", {0, 0}, {180, 60});
         r.Object().AddComponent<TextLabel>().SetText("PLAY");
       },
       {0, 0},
       "Front"},
      {"an image without a button above a button swallows the tap",
       [](Scene& s, Tree& t) {
         // Added last to the canvas, the cover is a later sibling of Back and Outer and so lies
         // above both buttons.
         AddImage(s, t.canvas->Object(), "Cover", {0, 0}, {50, 50}, {0, 0, 0, 1});
       },
       {0, 0},
       "nothing"},
      {"a disabled image is not there",
       [](Scene& s, Tree& t) {
         AddImage(s, t.canvas->Object(), "Cover", {0, 0}, {50, 50}, {0, 0, 0, 1}).SetEnabled(false);
       },
       {0, 0},
       "Front"},
      {"a canvas of higher sort order is hit first, whatever its creation order",
       [](Scene& s, Tree& t) {
         // Lowering the first canvas leaves the new one above it, so its 20-unit button wins over
         // the larger Front at the same point.
         t.canvas->sortOrder = -1;
         AddButton(s, AddCanvas(s, "Other").Object(), "Other", {0, 0}, {20, 20});
       },
       {0, 0},
       "Other"},
      {"a world canvas takes no taps",
       [](Scene& s, Tree&) {
         Canvas& board = AddCanvas(s, "Board", Canvas::Mode::WorldSpace);
         // The board reaches 2500 units each way from its centre, so its button would cover the
         // tap at (360, 640) if world canvases were searched.
         board.Object().GetComponent<RectTransform>()->SetSizeDelta({5000, 5000});
         AddButton(s, board.Object(), "Board button", {0, 0}, {5000, 5000});
       },
       {0, 0},
       "Front"},
  };
  for (const Case& c : cases) {
    Scene s;
    Tree t;
    t.canvas = &AddCanvas(s);
    t.back = &AddButton(s, t.canvas->Object(), "Back", {0, 0}, {400, 400});
    // The two groups span the whole canvas but carry no image, so a tap beside Front passes
    // through them to Back.
    auto& outer = AddWidget(s, t.canvas->Object(), "Outer", {0, 0}, {720, 1280}).Object();
    t.outer = &outer.AddComponent<CanvasGroup>();
    auto& panel = AddWidget(s, outer, "Panel", {0, 0}, {720, 1280}).Object();
    t.panel = &panel.AddComponent<CanvasGroup>();
    t.front = &AddButton(s, panel, "Front", {0, 0}, {200, 200});
    c.change(s, t);
    // No frame has run in this scene, so the hit test has to find the widgets' places without one.
    EXPECT_EQ(NameOf(UiSystem::Of(s).ButtonAt(Pixel(c.at))), c.expected) << c.name;
  }
}

TEST_F(UiInputTest, ACanvasSeenThroughAUiCameraIsHitWhereTheCameraShowsIt) {
  auto& eye = scene.CreateObject("UICamera");
  eye.GetTransform().SetLocalPosition({0, 0, -50});
  // The camera is moved and turned, yet the same canvas units are expected under the same pixels
  // as without a camera, since the canvas is laid out to fill its view.
  eye.GetTransform().SetLocalEulerAngles({10, 20, 0});
  auto& camera = eye.AddComponent<Camera>();
  Canvas& canvas = AddCanvas(scene);
  canvas.SetCamera(&camera);
  AddButton(scene, canvas.Object(), "Corner", {250, 500}, {100, 100});
  EXPECT_EQ(NameOf(ui->ButtonAt(Pixel({250, 500}))), "Corner");
  // The button spans x from 200 to 300, so 320 lies 20 units past its right edge.
  EXPECT_EQ(NameOf(ui->ButtonAt(Pixel({320, 500}))), "nothing");
  EXPECT_EQ(NameOf(ui->ButtonAt(Pixel({0, 0}))), "nothing");
}

TEST_F(UiInputTest, HandlersRunInTheOrderAddedOnEveryClickAndStayAdded) {
  Canvas& canvas = AddCanvas(scene);
  Button& play = AddButton(scene, canvas.Object(), "Play", {0, 0}, {200, 100});
  std::vector<std::string> calls;
  play.AddClickHandler([&] { calls.push_back("first"); });
  play.AddClickHandler([&] { calls.push_back("second"); });
  play.AddClickHandler([&] {
    calls.push_back("third");
    // Added while clicking: it waits for the next click.
    play.AddClickHandler([&] { calls.push_back("added by third"); });
  });
  const auto tap = [&] {
    finger.Press(Pixel({10, 10}));
    loop.RunFrame(0.02f);
    finger.Release();
    loop.RunFrame(0.02f);
  };

  tap();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
  play.AddClickHandler([&] { calls.push_back("fourth"); });
  calls.clear();
  tap();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third", "added by third", "fourth"}));
  // Six: the first three, fourth, and one added by third on each of the two taps; the second of
  // those has not run yet.
  EXPECT_EQ(play.HandlerCount(), 6);
}

TEST_F(UiInputTest, AClickIsAPressAndAReleaseOnTheSameButton) {
  using Step = std::function<void()>;
  struct Gesture {
    const char* name;
    std::vector<Step> frames;  // each queues events (or changes the tree) before one frame
    int okClicks;
    int backClicks;
  };
  Canvas& canvas = AddCanvas(scene);
  // Back covers y from -600 to 0 and Ok lies over it as a later sibling, so a tap on Ok tests
  // both. Cancel is clear of them, and onBack is on Back beside Ok.
  Button& back = AddButton(scene, canvas.Object(), "Back", {0, -300}, {600, 600});
  Button& ok = AddButton(scene, canvas.Object(), "Ok", {0, -300}, {200, 100});
  Button& cancel = AddButton(scene, canvas.Object(), "Cancel", {0, 300}, {200, 100});
  auto& group = canvas.Object().AddComponent<CanvasGroup>();
  int okClicks = 0, backClicks = 0, cancelClicks = 0;
  ok.AddClickHandler([&] { ++okClicks; });
  back.AddClickHandler([&] { ++backClicks; });
  cancel.AddClickHandler([&] { ++cancelClicks; });
  const glm::vec2 onOk = Pixel({0, -300}), onCancel = Pixel({0, 300}), onBack = Pixel({250, -300});

  const std::vector<Gesture> gestures = {
      {"a tap", {[&] { finger.Press(onOk); }, [&] { finger.Release(); }}, 1, 0},
      {"released on another button",
       {[&] { finger.Press(onOk); }, [&] { finger.MoveTo(onCancel); }, [&] { finger.Release(); }},
       0,
       0},
      {"slid off and back on before the release",
       {[&] { finger.Press(onOk); }, [&] { finger.MoveTo(onBack); }, [&] { finger.MoveTo(onOk); },
        [&] { finger.Release(); }},
       1,
       0},
      {"pressed beside it, released on it",
       {[&] { finger.Press(onBack); }, [&] { finger.MoveTo(onOk); }, [&] { finger.Release(); }},
       0,
       0},
      {"hidden while held",
       {[&] { finger.Press(onOk); }, [&] { ok.Object().SetActive(false); }, [&] { finger.Release(); }},
       0,
       0},
      {"the canvas' input turned off while held",
       {[&] { finger.Press(onOk); }, [&] { group.SetInputEnabled(false); }, [&] { finger.Release(); }},
       0,
       0},
      {"a disabled button swallows the tap",
       {[&] {
          // Unlike a group with input off, a disabled button still takes the tap, so Back beneath
          // it gets no click either.
          ok.SetEnabled(false);
          finger.Press(onOk);
        },
        [&] { finger.Release(); }},
       0,
       0},
  };
  for (const Gesture& g : gestures) {
    okClicks = backClicks = 0;
    for (const Step& step : g.frames) {
      step();
      loop.RunFrame(0.02f);
    }
    // One more frame after the last step, so that a click arriving late is still counted.
    loop.RunFrame(0.02f);
    EXPECT_EQ(okClicks, g.okClicks) << g.name;
    EXPECT_EQ(backClicks, g.backClicks) << g.name;
    EXPECT_FALSE(ok.IsPressed()) << g.name;
    // The gestures share one tree, so whatever a step switched off is switched on again here.
    ok.Object().SetActive(true);
    ok.SetEnabled(true);
    group.SetInputEnabled(true);
  }
  EXPECT_EQ(cancelClicks, 0);
}

TEST_F(UiInputTest, AButtonShowsPressedOnlyWhileHeldOverIt) {
  Canvas& canvas = AddCanvas(scene);
  Button& ok = AddButton(scene, canvas.Object(), "Ok", {0, 0}, {200, 100});
  finger.Press(Pixel({0, 0}));
  loop.RunFrame(0.02f);
  EXPECT_TRUE(ok.IsPressed());
  finger.MoveTo(Pixel({300, 300}));
  loop.RunFrame(0.02f);
  EXPECT_FALSE(ok.IsPressed());
  // A different point of the button than the one pressed, without a new press: the held press is
  // remembered while the finger is away.
  finger.MoveTo(Pixel({50, 0}));
  loop.RunFrame(0.02f);
  EXPECT_TRUE(ok.IsPressed());
  finger.Release();
  loop.RunFrame(0.02f);
  EXPECT_FALSE(ok.IsPressed());
}
