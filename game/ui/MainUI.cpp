/*
 * Runs the screen between runs: it shows the level, the balance and two upgrades, and starts the
 * run when the play button is pressed. Open fills everything from the values in GameTools, and
 * ButUpdata refreshes the cards and balance after each grant. An upgrade is paid in coins, or by a
 * rewarded ad when the coins fall short. After a reward is collected, FlyCoinsIn has to follow
 * Open, since it holds the balance label at the old value that Open would replace.
 */
#include "game/ui/MainUI.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/assets/StringTable.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/AdsCenter.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AssetCheck.h"
#include "game/core/AudioManager.h"
#include "game/core/GameTools.h"
#include "game/core/Tuning.h"
#include "game/level/SceneManger.h"
#include "game/player/CountLabel.h"
#include "game/player/Player.h"
#include "game/services/Funnel.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/IdlePulse.h"
#include "game/ui/NumberCounter.h"
#include "game/ui/PopIn.h"
#include "game/ui/RunHUD.h"
#include "game/ui/ScreenDeparture.h"
#include "game/ui/WidgetMaking.h"

namespace {

// One upgrade card: ad mode hides the price and shows the "watch an ad" picture.
void ShowUpgrade(engine::Button* button, engine::TextLabel* price, int coin, int cost, const char* paidSprite,
                 const char* adSprite) {
  // A balance equal to the cost still pays in coins; one coin less switches the card to the ad.
  const bool adMode = coin < cost;
  if (button)
    if (auto* image = button->Object().GetComponent<engine::Image>()) image->SetSprite(adMode ? adSprite : paidSprite);
  if (price) {
    price->Object().SetActive(!adMode);
    if (!adMode) price->SetText(std::to_string(cost));
  }
}

}  // namespace

int MainUI::NextPrice(int price) {
  const TuningValues& tuning = Tuning::Get();
  const float raised = static_cast<float>(price) * tuning.upgradePriceGrowth;
  // A float past the int range has no int to truncate to (undefined in C++): the price stops at the top.
  constexpr float kPastIntMax = 2147483648.0f;  // 2^31
  if (raised >= kPastIntMax) return std::numeric_limits<int>::max();
  // The bounds differ on purpose: -2^31 is itself a valid int, while 2^31 is one past the largest.
  if (raised < -kPastIntMax) return std::numeric_limits<int>::min();
  // Dividing first drops the remainder, so prices round down to a multiple. With a growth of 1.25
  // and a rounding of 10, a price of 110 becomes 137.5, then 137, then 130.
  return static_cast<int>(raised) / tuning.upgradePriceRounding * tuning.upgradePriceRounding;
}

void MainUI::Init() {
  UIBase::Init();
  engine::Transform& root = GetTransform();
  const std::string file = TemplateFile();
  PlayBut = AssetCheck::Find<engine::Button>(root, "PlayBut", file);
  // Close is what starts the run, so the play button needs nothing else.
  if (PlayBut) PlayBut->AddClickHandler([this] { Close(); });
  TextLevel = FirstChildLabel("Level");
  GoldIncomeBut = AssetCheck::Find<engine::Button>(root, "GoldIncome", file);
  if (GoldIncomeBut) GoldIncomeBut->AddClickHandler([this] { OnGoldIncomeBut(); });
  GoldIncomeCoinText = AssetCheck::Find<engine::TextLabel>(root, "GoldIncome/Coin", file);
  GoldIncomeLevelText = AssetCheck::Find<engine::TextLabel>(root, "GoldIncome/Level", file);
  InitialBrickBut = AssetCheck::Find<engine::Button>(root, "InitialBrick", file);
  if (InitialBrickBut) InitialBrickBut->AddClickHandler([this] { OnInitialBrickBut(); });
  InitialBrickCoinText = AssetCheck::Find<engine::TextLabel>(root, "InitialBrick/Coin", file);
  InitialBrickLevelText = AssetCheck::Find<engine::TextLabel>(root, "InitialBrick/Level", file);
  CoinText = FirstChildLabel("Coin");
  if (engine::Transform* note = root.Find("SaveNote")) SaveNote = &note->Object();
  ShowLocalised("Title", "Sprite/Title");
  if (PlayBut) PlayBut->Object().AddComponent<IdlePulse>();
  if (CoinText) coinCounter_ = &MakeCounterFor(*CoinText);
  // Made before the coin flight, whose object has to be the screen's last child so the coins pass
  // over these pieces.
  engine::SceneObject& departing = MakeOverlay(root, "Departing");
  departure_ = &departing.AddComponent<ScreenDeparture>();
  departure_->Init(*departing.GetComponent<engine::CanvasGroup>());
  coinFlight_ = &MakeOverlay(root, "CoinFlight").AddComponent<CoinFlight>();
  // The balance's own coin, when there is a balance to fly to.
  const auto* icon = CoinText ? AssetCheck::Find<engine::Image>(root, "Coin/Icon", file, true) : nullptr;
  // Falls back to the stock coin picture when the balance or its icon is not in the template.
  coinFlight_->Init(icon ? icon->GetSprite() : engine::Sprite::Load("Sprite/Coin"));
}

void MainUI::PopInPieces() {
  float delay = 0.0f;
  // The pieces start 0.06 seconds apart. The Coin panel is not among them; it pops when the last
  // coin of a flight lands.
  for (const char* piece : {"Title", "Level", "PlayBut", "GoldIncome", "InitialBrick"}) {
    if (engine::Transform* t = GetTransform().Find(piece)) PopIn(t->Object(), 0.4f, delay, 0.6f);
    delay += 0.06f;
  }
}

// Expects the reward to be in GameTools::Coin already, as the gain is worked out from the
// difference to balanceBefore.
void MainUI::FlyCoinsIn(glm::vec2 from, int balanceBefore) {
  if (!coinFlight_ || !CoinText) return;
  engine::Transform* icon = GetTransform().Find("Coin/Icon");
  // Without an icon the coins head for the balance label itself.
  const glm::vec2 to = GlobalCanvas::Instance()->WidgetCanvasPoint(icon ? icon->Object() : CoinText->Object());
  // The balance waits at its old value for the first coin.
  if (coinCounter_) coinCounter_->Hold(balanceBefore);
  // One coin for each 25 gained, from 4 up to the pool's 12: a gain of 10 still shows 4, 250 shows
  // 10 and 312 shows 12.
  const int coins = std::clamp((GameTools::Coin - balanceBefore) / 25, 4, CoinFlight::kCoins);
  // The callbacks run frames later, so the old balance is captured by value. The first landing
  // starts the count-up and the last one pops the panel.
  coinFlight_->Fly(
      from, to, coins, [this, balanceBefore] { OnCoinsArrive(balanceBefore); },
      [this] {
        if (engine::Transform* panel = GetTransform().Find("Coin")) PopIn(panel->Object(), 0.3f, 0.0f, 0.85f);
      });
}

void MainUI::OnCoinsArrive(int balanceBefore) {
  AudioManager::Instance()->Cue("CoinsIn");
  // Half a flight plus the stagger of a full pool: 0.3 + 0.54 = 0.84 seconds, the same however few
  // coins fly.
  const float seconds = CoinFlight::kFlightSeconds * 0.5f + CoinFlight::kStagger * CoinFlight::kCoins;
  // The end value is read on landing, not at take-off, so a purchase made while the coins were in
  // the air is counted.
  if (coinCounter_) coinCounter_->CountTo(balanceBefore, GameTools::Coin, seconds);
}

void MainUI::Open() {
  Object().SetActive(true);
  SceneManger* manager = SceneManger::Instance();
  if (manager->Player) manager->Player->SetPoint();
  SetText(TextLevel, std::to_string(static_cast<int>(GameTools::Level)));
  // Covers the upgrades owned at this moment; one bought while the screen is up puts its bricks on
  // the car in AddBrick.
  manager->PlayerAddBrick(GameTools::StartingBricks());
  ButUpdata();
  if (SaveNote) SaveNote->SetActive(!engine::Settings::Current().CanSave());
  PopInPieces();
  // The music starts with the first main screen and runs on through the runs.
  AudioManager::Instance()->SetSound(true);
  UIBase::Open();
}

// Keeps the car's counter below the play button, worked out anew each frame from where the button
// is now.
void MainUI::Update() {
  const Player* car = SceneManger::Instance()->Player;
  const engine::Camera* ui = GlobalCanvas::Instance()->UICamera;
  if (!car || !car->Counter() || !PlayBut || !ui) return;
  // The button's bottom edge at the top of its idle pulse, less a small gap.
  constexpr float kPulseTop = 1.06f;
  const engine::Transform& t = PlayBut->GetTransform();
  // TransformPoint below applies the button's current scale, so dividing by it here cancels the
  // pulse and the ceiling stays still. At scale 1.03 a half height of 50 becomes 51.46, which the
  // transform turns into 53, or 50 times 1.06. The floor of 0.01 avoids a division by zero while
  // the button pops in.
  const float rest = kPulseTop / std::max(t.LocalScale().y, 0.01f);
  const glm::vec2 centre = engine::RectTransform::RectOf(PlayBut->Object()).Center();
  const glm::vec2 bottom(centre.x,
                         centre.y + (engine::RectTransform::RectOf(PlayBut->Object()).min.y - centre.y) * rest);
  car->Counter()->SetCeiling(ui->WorldToScreenPoint(t.TransformPoint({bottom, 0.0f})).y);
}

void MainUI::Close() {
  // Update stops once the screen is hidden, so the last ceiling would hold the counter down
  // through the run if it were not lifted here.
  if (Player* car = SceneManger::Instance()->Player; car && car->Counter()) car->Counter()->SetCeiling(std::nullopt);
  UIBase::Close();
  AudioManager::Instance()->PlayMusic("BGRun");
  SceneManger::Instance()->Show();
  Object().SetActive(false);
  // Opened before the pieces leave, because it is the HUD's departure that shows them once this
  // screen is inactive.
  GlobalCanvas::Instance()->OpenUI(RunHUD::kName, UILayer::Down);
  // The screen is gone at once; its pieces are seen off the screen's edges over the first moments of the run.
  static constexpr ScreenDeparture::Piece kLeaving[] = {{"Title", {0, 1}},       {"Level", {0, 1}},
                                                        {"Coin", {0.4f, 1}},     {"PlayBut", {0, 0}},
                                                        {"GoldIncome", {-1, 0}}, {"InitialBrick", {1, 0}}};
  if (RunHUD* hud = RunHUD::Current(); hud && hud->Departure())
    hud->Departure()->Depart(GetTransform(), kLeaving, static_cast<int>(std::size(kLeaving)));
}

// Refreshes both cards together, since paying for one upgrade can leave too few coins for the
// other.
void MainUI::ButUpdata() {
  const int coin = GameTools::Coin;
  ShowUpgrade(GoldIncomeBut, GoldIncomeCoinText, coin, GameTools::GoldIncomeCoin, "Sprite/Goldincome",
              "Sprite/GoldincomeAds");
  SetText(GoldIncomeLevelText,
          engine::StringTable::Format("main.upgrade_level",
                                      {std::to_string(static_cast<int>(GameTools::GoldIncomeLevel))}));
  ShowUpgrade(InitialBrickBut, InitialBrickCoinText, coin, GameTools::InitialBrickCoin, "Sprite/Initialbrick",
              "Sprite/InitialbrickAds");
  SetText(InitialBrickLevelText,
          engine::StringTable::Format("main.upgrade_level",
                                      {std::to_string(static_cast<int>(GameTools::InitialBrickLevel))}));
  SetText(CoinText, std::to_string(coin));
  // A purchase during a count-up: the balance shown is the one stored, at once.
  if (coinCounter_) coinCounter_->Finish();
}

void MainUI::OnGoldIncomeBut() {
  AudioManager::Instance()->Play("购买");
  // The payment, the raised price and the grant are one step in the store:
  // after a crash the purchase is there whole or not at all.
  const engine::Settings::Batch purchase(engine::Settings::Current());
  // Kept before NextPrice overwrites it: Funnel is told the price of this press, also when the
  // ad's callback runs later.
  const int price = GameTools::GoldIncomeCoin;
  // SetCoin takes a change, not a new balance, and its result decides between granting at once and
  // asking for an ad.
  const bool paid = GameTools::SetCoin(-price);
  GameTools::GoldIncomeCoin = NextPrice(price);
  if (paid) {
    Funnel::Upgrade("gold_income", price, true);
    AddIncomeCoin();
  } else {
    // The grant waits in the callback, so without a finished ad neither the bonus nor the level
    // moves.
    AdsCenter::Instance()->PlayReward([this, price] {
      Funnel::Upgrade("gold_income", price, false);
      AddIncomeCoin();
    });
  }
}

void MainUI::AddIncomeCoin() {
  // A grant paid by an ad comes after the press's batch: the bonus and the level are one step too.
  const engine::Settings::Batch grant(engine::Settings::Current());
  // The bonus is a share added to 1 when a run is paid: with a step of 0.05, two upgrades make the
  // reward about 1.1 times its base.
  GameTools::GetCoinMultiple = GameTools::GetCoinMultiple + Tuning::Get().bonusStep;
  GameTools::GoldIncomeLevel += 1;
  ButUpdata();
}

void MainUI::OnInitialBrickBut() {
  AudioManager::Instance()->Play("购买");
  // Holds the payment and the new price together, and the level too when coins pay; a grant by ad
  // is stored later by AddBrick.
  const engine::Settings::Batch purchase(engine::Settings::Current());
  const int price = GameTools::InitialBrickCoin;
  const bool paid = GameTools::SetCoin(-price);
  GameTools::InitialBrickCoin = NextPrice(price);
  if (paid) {
    Funnel::Upgrade("initial_brick", price, true);
    AddBrick();
  } else {
    AdsCenter::Instance()->PlayReward([this, price] {
      Funnel::Upgrade("initial_brick", price, false);
      AddBrick();
    });
  }
}

void MainUI::AddBrick() {
  // The starting bricks were stacked when the screen opened, so the new ones go straight onto the
  // car to count in the coming run. Without a car the level still rises.
  if (Player* car = SceneManger::Instance()->Player) car->AddBrick(Tuning::Get().startingBricksPerLevel);
  GameTools::InitialBrickLevel += 1;
  ButUpdata();
}
