#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Window.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AudioManager.h"
#include "game/host/GameSession.h"
#include "game/host/WindowPlay.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowEvents.h"

using testing_support::Key;
using testing_support::Push;
using testing_support::Tap;
using testing_support::WindowEvent;

namespace {

// The game in a real (offscreen) SDL window with its GL context, played one step of the loop at
// a time, the window's events pushed as the desktop or the phone would send them.
class WindowPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL unloads the GL driver with its last window; this extra hold keeps it loaded until
    // exit, so that the leak checker can still name (and the suppressions skip) its allocations.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    window = std::make_unique<engine::Window>();
    Boot();
  }
  void Boot() {
    play.reset();
    session.reset();
    GameSessionOptions options;
    options.silentAudio = true;
    options.seed = 5;
    options.settings = engine::Settings::Open(data.Path());
    options.screenWidth = window->DrawableSize().x;
    options.screenHeight = window->DrawableSize().y;
    session = std::make_unique<GameSession>(std::move(options));
    ASSERT_TRUE(session->Boot());
    // Past the boot screen without waiting on the clock, then into a run.
    for (int i = 0; i < 4 * 60; ++i) ASSERT_TRUE(session->RunFrame(1.0f / 60.0f));
    play = std::make_unique<WindowPlay>(*session, *window, false);
  }
  void StartRun() {
    auto* main = GlobalCanvas::Instance()->FindUI<UIBase>("MainUI", UILayer::Middle);
    main->GetTransform().Find("PlayBut")->Object().GetComponent<engine::Button>()->Click();
    Steps(5);
    ASSERT_TRUE(SceneManger::Instance()->Player->IsPlay);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(play->Step());
  }
  float CarZ() const { return SceneManger::Instance()->Player->GetTransform().Position().z; }
  engine::AudioMixerGroup& Sounds() const { return *AudioManager::Instance()->mixerGroup; }

  testing_support::TempDir data;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<WindowPlay> play;
};

}  // namespace

TEST_F(WindowPlayTest, LosingTheFocusOrGoingToTheBackgroundFreezesTheRunUntilATap) {
  StartRun();
  for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    SCOPED_TRACE(what);
    Push(WindowEvent(what));
    Steps(1);
    ASSERT_TRUE(play->Pause().On());
    EXPECT_TRUE(Sounds().Paused());
    const auto frames = engine::Time::FrameCount();
    const float z = CarZ();
    Steps(3);
    EXPECT_EQ(engine::Time::FrameCount(), frames) << "no frame runs while paused";
    EXPECT_EQ(CarZ(), z);

    // Focus coming back is not enough: the player taps the "tap to resume" overlay.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Steps(1);
    EXPECT_TRUE(play->Pause().On());
    Push(Tap(SDL_MOUSEBUTTONDOWN));
    Push(Tap(SDL_MOUSEBUTTONUP));
    Steps(1);
    EXPECT_FALSE(play->Pause().On());
    EXPECT_FALSE(Sounds().Paused());
    Steps(3);
    EXPECT_GT(CarZ(), z) << "the run drives on";
  }
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  Push(background);
  Steps(1);
  EXPECT_TRUE(play->Pause().On());
}

TEST_F(WindowPlayTest, MMutesEverySoundAndTheNextLaunchRemembers) {
  EXPECT_FALSE(Sounds().Muted());
  Push(Key(SDLK_m));
  Steps(1);
  EXPECT_TRUE(Sounds().Muted());
  EXPECT_FALSE(play->Pause().On()) << "M is not a tap to resume, nor a pause";
  EXPECT_EQ(session->Store().GetInt(AudioManager::kMutedKey, 0), 1);

  Boot();
  EXPECT_TRUE(Sounds().Muted());
  Push(Key(SDLK_m));
  Steps(1);
  EXPECT_FALSE(Sounds().Muted());
}
