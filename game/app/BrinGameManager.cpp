/*
 * Starts the game's services in a fixed order and settles its language. The constructor loads the
 * ad data and picks Chinese or English; Init then brings up platform services, ads, canvas, sound,
 * pool and scenes. AdsInit puts the banner placeholder on the Top layer at the height BannerHeight
 * works out.
 */
#include "game/app/BrinGameManager.h"

#include "engine/assets/Resources.h"
#include "engine/assets/StringTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SystemLanguage.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsController.h"
#include "game/ads/LocalAdScreens.h"
#include "game/app/AudioManager.h"
#include "game/level/ObjectPool.h"
#include "game/level/SceneManger.h"
#include "game/services/FireBaseAnalyticsProvider.h"
#include "game/services/PlatformServices.h"
#include "game/ui/GlobalCanvas.h"
#include "platform/adsdk/LocalAdNetwork.h"

// The leading :: names the global type; inside the class, AdsData is the member.
BrinGameManager::BrinGameManager() : AdsData(std::make_unique<::AdsData>()) {
  AdsData->GetAndroidAppLovinMaxInfo();
  AdvertisementData = LoadAdvertisementData();
  const std::string language = engine::SystemLanguage();
  IsChineseLanguage = language == "ChineseSimplified" || language == "ChineseTraditional" || language == "Chinese";
  LanguageImageID = IsChineseLanguage ? "_cn" : "_en";
  // Every text from here on is in the game's language (English for any but Chinese).
  engine::StringTable::SetLanguage(IsChineseLanguage ? "zh" : "en");
}

void BrinGameManager::Init() {
  StartPlatformServices();
  FireBaseAnalyticsProvider::FirebaseInit();
  AdsController::Instance()->Init();
  // The canvas must be ready before AdsInit and LocalAdScreens::Create, which both look up its Top
  // layer and give up without it.
  GlobalCanvas::Instance()->Init();
  AdsInit();
  // The local ad network draws its ads with the game's UI, over every layer.
  if (auto* local = dynamic_cast<platform::adsdk::LocalAdNetwork*>(&platform::adsdk::MediationSdk::Current()))
    LocalAdScreens::Create(*local);
  AudioManager::Instance()->InitAudio();
  engine::Button::SetEveryClick([] {
    if (AudioManager* audio = AudioManager::Instance()) audio->Cue("Tap");
  });
  ObjectPool::Instance()->InIt();
  SceneManger::Instance()->Init();
}

float BrinGameManager::BannerHeight(int screenHeight) {
  const float h = static_cast<float>(screenHeight) * 0.15f;
  // Holds 15% of the screen height between 50 and 90, then the return scales it by 2.25: a height
  // of 1280 gives 192, held to 90, so 202.5; a height of 300 gives 45, raised to 50, so 112.5.
  const float c = h >= 90.0f ? 90.0f : h < 50.0f ? 50.0f : h;
  return c * 720.0f / 320.0f;
}

void BrinGameManager::AdsInit() {
  const engine::Template* banner = engine::Resources::LoadTemplate("Prefabs/UI/BannerImage");
  engine::Transform* top = GlobalCanvas::Instance()->GetUILayer(UILayer::Top);
  if (!banner || !top) return;
  engine::SceneObject& clone = banner->Instantiate(*engine::Scene::Active(), top);
  if (auto* rect = clone.GetComponent<engine::RectTransform>()) rect->SetHeight(BannerHeight(engine::Screen::Height()));
  // The placeholder's word ("AD") in the game's language.
  if (auto* image = clone.GetComponent<engine::Image>()) image->SetSprite("Sprite/Banner" + LanguageImageID);
  AdsController::Instance()->BannerImage = &clone;
}
