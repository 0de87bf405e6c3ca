#include "game/ui/EndUI.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/assets/StringTable.h"
#include "engine/core/SaturatingInt.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/AdsCenter.h"
#include "game/ads/AdsController.h"
#include "game/core/AssetCheck.h"
#include "game/core/GameTools.h"
#include "game/core/Tuning.h"
#include "game/level/EndSceneItem.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/canvas/GlobalCanvas.h"

namespace {


// In single precision, as the stored bonus is summed: 1 + 0.05 lies just below 1.05, so tile 2
// pays 104. A tuned reward past the int range pays the most a balance holds.
int Reward(int tileValue, float coinMultiple) {
  const float reward =
      static_cast<float>(tileValue) * static_cast<float>(Tuning::Get().coinsPerTilePoint) * (coinMultiple + 1.0f);
  constexpr float kPastIntMax = 2147483648.0f;  // 2^31
  return reward >= kPastIntMax ? std::numeric_limits<int>::max() : static_cast<int>(reward);
}

int AdReward(int coin) {
  return engine::ClampToInt(std::int64_t{coin} * Tuning::Get().adRewardMultiple);
}

engine::SceneObject* OptionalObject(engine::Transform& root, const char* path, const std::string& file) {
  engine::Transform* t = AssetCheck::FindObject(root, path, file, true);
  return t ? &t->Object() : nullptr;
}

}  // namespace

void EndUI::Init() {
  UIBase::Init();
  engine::Transform& root = GetTransform();
  const std::string file = TemplateFile();
  But = AssetCheck::Find<engine::Button>(root, "But", file);
  if (But) But->AddClickHandler([this] { OnBut(); });
  AdsBut = AssetCheck::Find<engine::Button>(root, "AdsBut", file);
  if (AdsBut) AdsBut->AddClickHandler([this] { OnAdsBut(); });
  ButText = But ? FirstChildLabel("But") : nullptr;
  AdsButText = AdsBut ? FirstChildLabel("AdsBut") : nullptr;
  if (!ButText || !AdsButText) return;
  LevelText = AssetCheck::Find<engine::TextLabel>(root, "Ribbon/Text", file, true);
  Reached = OptionalObject(root, "Result/Reached", file);
  Missed = OptionalObject(root, "Result/Missed", file);
  TileText = Reached ? AssetCheck::Find<engine::TextLabel>(Reached->GetTransform(), "Tile/Text", file, true) : nullptr;
}

void EndUI::Open() {
  AdsController::Instance()->Play("interstitial");
  SceneManger* manager = SceneManger::Instance();
  if (manager->Player && manager->Player->EndFX2) manager->Player->EndFX2->Stop();
  Object().SetActive(true);
  UIBase::Open();
  const EndSceneItem* tile = manager->EndValue();
  Coin = tile ? Reward(tile->Value, GameTools::GetCoinMultiple) : 0;
  SetText(ButText, std::to_string(Coin));
  SetText(AdsButText, std::to_string(AdReward(Coin)));
  if (AdsBut) AdsBut->Object().SetActive(Coin != 0);
  ShowResult(tile ? tile->Value : 0);
}

void EndUI::ShowResult(int tileValue) {
  std::string tile = "x";
  SetText(LevelText, engine::StringTable::Format("end.level", {std::to_string(static_cast<int>(GameTools::Level))}));
  SetText(TileText, tile += std::to_string(tileValue));
  if (Reached) Reached->SetActive(tileValue != 0);
  if (Missed) Missed->SetActive(tileValue == 0);
}

void EndUI::Close() {
  Object().SetActive(false);
  SceneManger::Instance()->OnEndFX(false);
  UIBase::Close();
}

void EndUI::OnBut() {
  Close();
  GameTools::SetCoin(Coin);
  GlobalCanvas::Instance()->OpenUI("MainUI", UILayer::Middle);
}

void EndUI::OnAdsBut() {
  AdsCenter::Instance()->PlayReward([this] { AdsGetCoin(); });
}

void EndUI::AdsGetCoin() {
  Close();
  GameTools::SetCoin(AdReward(Coin));
  GlobalCanvas::Instance()->OpenUI("MainUI", UILayer::Middle);
}
