#include "game/host/GameSession.h"

#include <chrono>
#include <random>
#include <utility>

#include "engine/render/Renderer.h"
#include "engine/state/ProcessState.h"
#include "game/ads/AdPacing.h"
#include "game/ads/AdsCenter.h"
#include "game/ads/AdsController.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AssetCheck.h"
#include "game/core/GameTools.h"
#include "game/core/Tuning.h"
#include "game/core/VibrateController.h"
#include "game/host/BrinGameManager.h"
#include "game/host/GameComponents.h"
#include "game/host/GameSystems.h"
#include "game/host/MainScene.h"
#include "game/level/ObjectPool.h"
#include "game/level/SceneManger.h"
#include "game/player/Brick.h"
#include "game/services/FireBaseAnalyticsProvider.h"
#include "game/services/Funnel.h"
#include "game/services/PlatformServices.h"
#include "game/services/RemoteConfigManager.h"
#include "game/ui/BootScreenUI.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/state/ProcessState.h"

GameSession::GameSession(GameSessionOptions options)
    : settings_(std::move(options.settings)), ads_(std::move(options.ads)) {
  if (!settings_) settings_ = engine::Settings::InMemory();
  if (!ads_)
    ads_ = std::make_unique<platform::adsdk::LocalAdNetwork>(platform::adsdk::LocalNetworkSettings{},
                                                             options.seed ? *options.seed : std::random_device{}());
  ResetProcessState(options);
  tuningLoaded_ = Tuning::Instance()->Load(options.tuningFile);
  engine::Settings::SetCurrent(settings_.get());
  platform::adsdk::MediationSdk::SetCurrent(ads_.get());
  platform::Haptics::SetCurrent(&haptics_);
  RegisterAllComponents();
  scene_ = std::make_unique<engine::Scene>();
  AddGameSystems(*scene_);
  loop_ = std::make_unique<engine::FrameLoop>(*scene_);
}

GameSession::~GameSession() {
  // The scene first: its components may still reach the singletons and the
  // store while they are destroyed.
  loop_.reset();
  scene_.reset();
  DestroySingletons();
  // The process as a fresh one has it again (no current store, SDK or haptics; the queue
  // empty), so that what runs next in it finds no trace of this game.
  engine::ResetProcessState();
  platform::ResetProcessState();
}

void GameSession::FinishForExit() {
  StopPlatformServices();
  settings_.reset();
}

void GameSession::ResetProcessState(const GameSessionOptions& options) {
  engine::ProcessStateOptions engineOptions;
  engineOptions.assetsRoot = options.assetsDir;
  engineOptions.seed = options.seed;
  engineOptions.language = options.language;
  engineOptions.screenWidth = options.screenWidth;
  engineOptions.screenHeight = options.screenHeight;
  engineOptions.silentAudio = options.silentAudio;
  engineOptions.developmentBuild = options.developmentBuild;
  engineOptions.looksShown = options.looksShown;
  engine::ResetProcessState(engineOptions);
  platform::ResetProcessState(options.adSdkKey);
  Brick::ResetShades();
  DestroySingletons();
  // The collision layers are loaded with the scene systems (AddGameSystems).
}

void GameSession::StartRun() {
  if (auto* boot = GlobalCanvas::Instance()->FindUI<BootScreenUI>("BootScreenUI", UILayer::Middle)) boot->Dismiss();
  SceneManger::Instance()->PlayerAddBrick(GameTools::StartingBricks());
  SceneManger::Instance()->Show();
}

void GameSession::DestroySingletons() {
  AssetCheck::Reset();
  Funnel::Flush();  // what waited for the analytics service, before it stops
  StopPlatformServices();
  RemoteConfigManager::DestroyInstance();
  AdsController::DestroyInstance();
  AdsCenter::DestroyInstance();
  BrinGameManager::DestroyInstance();
  AdTables::DestroyInstance();  // the floors' configuration, when it was read without the manager
  GameLanguage::DestroyInstance();
  ObjectPool::DestroyInstance();
  VibrateController::DestroyInstance();
  Tuning::DestroyInstance();
  AdPacing::Reset();
}

engine::Renderer& GameSession::AttachRenderer() {
  return scene_->AddSystem(std::make_unique<engine::Renderer>(*scene_));
}

engine::Renderer& GameSession::AttachRenderer(engine::gl::Dialect dialect) {
  return scene_->AddSystem(std::make_unique<engine::Renderer>(*scene_, dialect));
}

bool GameSession::Boot() { return LoadMainScene(*scene_); }

bool GameSession::RunFrame(float dt) {
  // The services' start-up check, begun in the first frame, ends before the next one: what it
  // hands the main thread (the remote tables in force) then lands in the same frame on every
  // run, however the threads were scheduled, as a fixed-step run and a replay need. It takes
  // milliseconds; the bound is for a data folder on a disk that does not answer.
  FireBaseAnalyticsProvider::WaitForStartup(std::chrono::seconds(2));
  if (replay_) {
    if (ReplayOver()) return tuningLoaded_ && !AssetCheck::Broken();
    const Recording::Frame& frame = replay_->frames[replayed_++];
    dt = frame.dt;
    engine::Pointer::Replay(frame.pointer);
    if (frame.screen.x != engine::Screen::Width() || frame.screen.y != engine::Screen::Height())
      engine::Screen::SetSize(frame.screen.x, frame.screen.y);
  }
  loop_->RunFrame(dt);
  // What the frame saw: the pointer changes only in the frame's input step.
  if (recording_)
    recording_->frames.push_back({dt, engine::Pointer::State(), {engine::Screen::Width(), engine::Screen::Height()}});
  // A tuning file that was asked for and could not be read stops the game as a broken asset does.
  return tuningLoaded_ && !AssetCheck::Broken();
}
