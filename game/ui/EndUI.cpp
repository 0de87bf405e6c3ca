/*
 * Turns the tile the car reached into a coin reward, shows it on a result card and pays it when
 * one of two buttons is pressed. Open works out Coin, and the button handlers read that same value
 * later, so nothing may change it in between. Both handlers follow one order: note the old
 * balance, close, pay, open the main screen, then send the panel's pieces and the coins over it.
 * The screen is reused from run to run, so each showing has to undo the looks of the one before.
 */
#include "game/ui/EndUI.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/assets/StringTable.h"
#include "engine/core/SaturatingInt.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/AdsCenter.h"
#include "game/ads/AdsController.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AssetCheck.h"
#include "game/core/AudioManager.h"
#include "game/core/GameTools.h"
#include "game/core/Tuning.h"
#include "game/level/EndSceneItem.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/IdlePulse.h"
#include "game/ui/MainUI.h"
#include "game/ui/NumberCounter.h"
#include "game/ui/PopIn.h"
#include "game/ui/RunHUD.h"
#include "game/ui/ScreenConfetti.h"
#include "game/ui/ScreenDeparture.h"
#include "game/ui/WidgetMaking.h"

namespace {

// Compared for equality, so only a tile of exactly this value gets the gold look and the bigger
// burst.
constexpr int kJackpotTile = 10;
constexpr float kCountSeconds = 0.9f;
constexpr glm::vec4 kJackpotGold{1.0f, 0.86f, 0.3f, 1.0f};
constexpr glm::vec4 kMissOutline{0.17f, 0.25f, 0.38f, 0.87f};  // the slate ribbon's shadow

// In single precision, as the stored bonus is summed: 1 + 0.05 lies just below 1.05, so tile 2
// pays 104. A tuned reward past the int range pays the most a balance holds.
int Reward(int tileValue, float coinMultiple) {
  const float reward =
      static_cast<float>(tileValue) * static_cast<float>(Tuning::Get().coinsPerTilePoint) * (coinMultiple + 1.0f);
  constexpr float kPastIntMax = 2147483648.0f;  // 2^31
  // The test comes before the cast because converting a float past the int range is undefined.
  // 2^31 is used as the bound since a float holds it exactly, which it cannot do for the largest
  // int.
  return reward >= kPastIntMax ? std::numeric_limits<int>::max() : static_cast<int>(reward);
}

// The coin is widened to 64 bits before the product, which may pass the int range, and is clamped
// back afterwards. With a multiple of 3, 104 gives 312.
int AdReward(int coin) { return engine::ClampToInt(std::int64_t{coin} * Tuning::Get().adRewardMultiple); }

// Gives null when the template lacks the object, so callers test the result before using it.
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
  // The two reward labels are the required part. Without either one, setup stops here and the
  // members assigned below stay null, which is why the other methods test them.
  if (!ButText || !AdsButText) return;
  LevelText = AssetCheck::Find<engine::TextLabel>(root, "Ribbon/Text", file, true);
  // ShowResult paints this outline slate on a miss, so the template's own colour is kept for the
  // next win.
  if (LevelText) levelOutline_ = LevelText->Style().outlineColor;
  Reached = OptionalObject(root, "Result/Reached", file);
  Missed = OptionalObject(root, "Result/Missed", file);
  TileText = Reached ? AssetCheck::Find<engine::TextLabel>(Reached->GetTransform(), "Tile/Text", file, true) : nullptr;
  ResultImage = AssetCheck::Find<engine::Image>(root, "Result", file, true);
  RibbonImage = AssetCheck::Find<engine::Image>(root, "Ribbon", file, true);
  TileBadge = Reached ? AssetCheck::Find<engine::Image>(Reached->GetTransform(), "Tile", file, true) : nullptr;
  // With an amount of 0 the pulse holds the badge at scale 1; ShowJackpot only has to raise the
  // amount to make it breathe.
  if (TileBadge) TileBadge->Object().AddComponent<IdlePulse>().amount = 0.0f;
  Jackpot = OptionalObject(root, "Result/Reached/Jackpot", file);
  ButCaption = AssetCheck::Find<engine::TextLabel>(root, "But/Caption", file, true);
  butCounter_ = &MakeCounterFor(*ButText);
  adsButCounter_ = &MakeCounterFor(*AdsButText);
  // Over everything else of the screen, so the paper falls in front of the panel.
  confetti_ = &MakeOverlay(root, "Confetti").AddComponent<ScreenConfetti>();
  confetti_->Init();
}

void EndUI::Open() {
  AdsController::Instance()->Play("interstitial");
  SceneManger* manager = SceneManger::Instance();
  if (manager->Player && manager->Player->EndFX2) manager->Player->EndFX2->Stop();
  Object().SetActive(true);
  UIBase::Open();
  // The run is over: back to the calmer tune of the menus.
  AudioManager::Instance()->SetSound(true);
  const EndSceneItem* tile = manager->EndValue();
  // No tile means no reward, and ShowResult below gets 0 for it, which it shows as a miss.
  Coin = tile ? Reward(tile->Value, GameTools::GetCoinMultiple) : 0;
  SetText(ButText, std::to_string(Coin));
  SetText(AdsButText, std::to_string(AdReward(Coin)));
  // Multiplying nothing is not worth an ad, so a reward of 0 leaves just the plain button.
  if (AdsBut) AdsBut->Object().SetActive(Coin != 0);
  ShowResult(tile ? tile->Value : 0);
  if (RunHUD* hud = RunHUD::Current()) hud->Close();
  PopInPieces();
  CountUpReward();
  if (tile) Celebrate(tile->Value == kJackpotTile);
}

void EndUI::PopInPieces() {
  float delay = 0.0f;
  for (const char* piece : {"Ribbon", "Result", "AdsBut", "But"}) {
    if (engine::Transform* t = GetTransform().Find(piece)) PopIn(t->Object(), 0.4f, delay);
    // The delay grows even when a piece is not found, so the others keep their turn: 0, 0.1, 0.2
    // and 0.3 seconds.
    delay += 0.1f;
  }
}

void EndUI::CountUpReward() {
  // Both counts last equally long, so the larger ad amount climbs faster and the two end together.
  if (butCounter_) butCounter_->CountTo(0, Coin, kCountSeconds);
  if (adsButCounter_) adsButCounter_->CountTo(0, AdReward(Coin), kCountSeconds);
}

void EndUI::Celebrate(bool jackpot) {
  if (confetti_) confetti_->Burst(jackpot ? ScreenConfetti::kPieces : 32, jackpot);
}

// Runs with false as well as true, because a badge left gold and pulsing by an earlier jackpot has
// to go back to white and rest.
void EndUI::ShowJackpot(bool jackpot) {
  if (Jackpot) Jackpot->SetActive(jackpot);
  if (engine::Transform* caption = Reached ? Reached->GetTransform().Find("Caption") : nullptr)
    caption->Object().SetActive(!jackpot);
  if (TileBadge) {
    TileBadge->SetColor(jackpot ? kJackpotGold : glm::vec4(1.0f));
    if (auto* pulse = TileBadge->Object().GetComponent<IdlePulse>()) pulse->amount = jackpot ? 0.08f : 0.0f;
  }
  // There is no branch back to white here: ShowResult has already reset the ribbon before calling
  // this.
  if (RibbonImage && jackpot) RibbonImage->SetColor(kJackpotGold);
  // Waits 0.45 seconds, past the 0.3 at which the last of the panel's pieces starts.
  if (jackpot && Jackpot) PopIn(*Jackpot, 0.5f, 0.45f, 0.2f);
}

void EndUI::ShowResult(int tileValue) {
  std::string tile = "X";  // as the tiles and the gates write it
  SetText(LevelText, engine::StringTable::Format("end.level", {std::to_string(static_cast<int>(GameTools::Level))}));
  SetText(TileText, tile += std::to_string(tileValue));
  if (Reached) Reached->SetActive(tileValue != 0);
  if (Missed) Missed->SetActive(tileValue == 0);
  // A miss is not a win: a plain card without the sunburst, a slate ribbon, and the button says to go again.
  const bool missed = tileValue == 0;
  if (ResultImage) ResultImage->SetSprite(missed ? "Sprite/Panel" : "Sprite/ResultPanel");
  if (RibbonImage) {
    RibbonImage->SetSprite(missed ? "Sprite/EndRibbonMiss" : "Sprite/EndRibbon");
    // Clears the gold of an earlier jackpot, so it has to come before ShowJackpot, which may
    // colour the ribbon again.
    RibbonImage->SetColor(glm::vec4(1.0f));
  }
  if (LevelText) LevelText->SetOutline(LevelText->Style().outline, missed ? kMissOutline : levelOutline_);
  SetText(ButCaption, engine::StringTable::Get(missed ? "end.try_again" : "end.collect"));
  ShowJackpot(tileValue == kJackpotTile);
}

void EndUI::Close() {
  if (confetti_) confetti_->Stop();
  // A press during the count-up ends it here, so the buttons fly off showing the full amounts.
  if (butCounter_) butCounter_->Finish();
  if (adsButCounter_) adsButCounter_->Finish();
  Object().SetActive(false);
  SceneManger::Instance()->OnEndFX(false);
  UIBase::Close();
}

void EndUI::OnBut() {
  // Read before the payment, since the main screen's count-up starts from the old balance.
  const int before = GameTools::Coin;
  Close();
  // Adds to the balance. It comes before the main screen opens, because opening writes the balance
  // and prices from the stored coins.
  GameTools::SetCoin(Coin);
  GlobalCanvas::Instance()->OpenUI("MainUI", UILayer::Middle);
  SeeOff();
  // Comes after OpenUI: the flight holds the shown balance at its old value, and opening the main
  // screen would overwrite that.
  if (Coin > 0) FlyCoinsHome(But->Object(), before);
}

void EndUI::FlyCoinsHome(const engine::SceneObject& button, int balanceBefore) {
  if (auto* main = GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle))
    main->FlyCoinsIn(GlobalCanvas::Instance()->WidgetCanvasPoint(button), balanceBefore);
}

void EndUI::SeeOff() {
  static constexpr ScreenDeparture::Piece kLeaving[] = {
      {"Ribbon", {0, 1}}, {"Result", {0, 1}}, {"AdsBut", {0, 0}}, {"But", {0, 0}}};
  // This screen is already inactive, so the main screen's departure shows the pieces leaving.
  if (auto* main = GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle); main && main->Departure())
    main->Departure()->Depart(GetTransform(), kLeaving, static_cast<int>(std::size(kLeaving)));
}

void EndUI::OnAdsBut() {
  // Nothing is closed or paid yet; the panel stays up until the reward callback runs.
  AdsCenter::Instance()->PlayReward([this] { AdsGetCoin(); });
}

void EndUI::AdsGetCoin() {
  const int before = GameTools::Coin;
  Close();
  // Paid instead of the plain reward, not on top of it: with a multiple of 3, a reward of 104
  // brings 312 in all.
  GameTools::SetCoin(AdReward(Coin));
  GlobalCanvas::Instance()->OpenUI("MainUI", UILayer::Middle);
  SeeOff();
  if (Coin > 0 && AdsBut) FlyCoinsHome(AdsBut->Object(), before);
}
