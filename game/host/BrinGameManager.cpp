/*
 * Starts the game's subsystems and ties the lifetime of the language and ad-table singletons to
 * the manager's own. Construction replaces the ad tables and runs language detection; Init then
 * brings up services, ads, canvas, audio, pool and scene manager in turn, with AdsInit placed
 * after the canvas because the banner is parented to its Top layer. The public reference fields
 * alias the singletons' fields, so they must not be used once the destructor has run.
 */
#include "game/host/BrinGameManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsController.h"
#include "game/ads/LocalAdScreens.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AudioManager.h"
#include "game/level/ObjectPool.h"
#include "game/level/SceneManger.h"
#include "game/services/FireBaseAnalyticsProvider.h"
#include "game/services/PlatformServices.h"
#include "platform/adsdk/LocalAdNetwork.h"

// AdsData is declared before AdvertisementData, so FreshAdTables swaps the instance first and both
// references bind to the new tables; reversed, AdvertisementData could refer into a destroyed
// instance.
BrinGameManager::BrinGameManager()
    : IsChineseLanguage(GameLanguage::Instance()->IsChineseLanguage),
      LanguageImageID(GameLanguage::Instance()->LanguageImageID),
      AdsData(FreshAdTables().AdsData),
      AdvertisementData(AdTables::Instance()->AdvertisementData) {
  GameLanguage::Instance()->Detect();
}

BrinGameManager::~BrinGameManager() {
  AdTables::DestroyInstance();
  GameLanguage::DestroyInstance();
}

AdTables& BrinGameManager::FreshAdTables() {
  AdTables::DestroyInstance();
  return *AdTables::Instance();
}

void BrinGameManager::Init() {
  StartPlatformServices();
  FireBaseAnalyticsProvider::FirebaseInit();
  AdsController::Instance()->Init();
  GlobalCanvas::Instance()->Init();
  AdsInit();
  // The local ad network draws its ads with the game's UI, over every layer.
  if (auto* local = platform::adsdk::MediationSdk::Current().GameDrawnNetwork()) LocalAdScreens::Create(*local);
  AudioManager::Instance()->InitAudio();
  // The manager is looked up on each click, so a null instance only skips the sound.
  engine::Button::SetEveryClick([] {
    if (AudioManager* audio = AudioManager::Instance()) audio->Cue("Tap");
  });
  ObjectPool::Instance()->InIt();
  SceneManger::Instance()->Init();
}

void BrinGameManager::AdsInit() {
  const engine::Template* banner = engine::Resources::LoadTemplate("Prefabs/UI/BannerImage");
  engine::Transform* top = GlobalCanvas::Instance()->GetUILayer(UILayer::Top);
  if (!banner || !top) return;
  engine::SceneObject& clone = banner->Instantiate(*engine::Scene::Active(), top);
  if (auto* rect = clone.GetComponent<engine::RectTransform>())
    rect->SetHeight(AdsController::BannerHeight(engine::Screen::Height()));
  // The placeholder's word ("AD") in the game's language.
  if (auto* image = clone.GetComponent<engine::Image>()) image->SetSprite("Sprite/Banner" + LanguageImageID);
  AdsController::Instance()->BannerImage = &clone;
}
