#include "game/ui/MainUI.h"

#include <limits>
#include <string>

#include "engine/assets/StringTable.h"
#include "engine/core/SceneObject.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/AdsCenter.h"
#include "game/core/AssetCheck.h"
#include "game/core/AudioManager.h"
#include "game/core/GameTools.h"
#include "game/core/Tuning.h"
#include "game/services/Funnel.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"

namespace {

// One upgrade card: ad mode hides the price and shows the "watch an ad" picture.
void ShowUpgrade(engine::Button* button, engine::TextLabel* price, int coin, int cost, const char* paidSprite,
                 const char* adSprite) {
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
  if (raised < -kPastIntMax) return std::numeric_limits<int>::min();
  return static_cast<int>(raised) / tuning.upgradePriceRounding * tuning.upgradePriceRounding;
}

void MainUI::Init() {
  UIBase::Init();
  engine::Transform& root = GetTransform();
  const std::string file = TemplateFile();
  PlayBut = AssetCheck::Find<engine::Button>(root, "PlayBut", file);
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
}

void MainUI::Open() {
  Object().SetActive(true);
  SceneManger* manager = SceneManger::Instance();
  if (manager->Player) manager->Player->SetPoint();
  SetText(TextLevel, std::to_string(static_cast<int>(GameTools::Level)));
  manager->PlayerAddBrick(GameTools::StartingBricks());
  ButUpdata();
  if (SaveNote) SaveNote->SetActive(!engine::Settings::Current().CanSave());
  UIBase::Open();
}

void MainUI::Close() {
  UIBase::Close();
  SceneManger::Instance()->Show();
  Object().SetActive(false);
}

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
}

void MainUI::OnGoldIncomeBut() {
  AudioManager::Instance()->Play("购买");
  // The payment, the raised price and the grant are one step in the store:
  // after a crash the purchase is there whole or not at all.
  const engine::Settings::Batch purchase(engine::Settings::Current());
  const int price = GameTools::GoldIncomeCoin;
  const bool paid = GameTools::SetCoin(-price);
  GameTools::GoldIncomeCoin = NextPrice(price);
  if (paid) {
    Funnel::Upgrade("gold_income", price, true);
    AddIncomeCoin();
  } else {
    AdsCenter::Instance()->PlayReward([this, price] {
      Funnel::Upgrade("gold_income", price, false);
      AddIncomeCoin();
    });
  }
}

void MainUI::AddIncomeCoin() {
  // A grant paid by an ad comes after the press's batch: the bonus and the level are one step too.
  const engine::Settings::Batch grant(engine::Settings::Current());
  GameTools::GetCoinMultiple = GameTools::GetCoinMultiple + Tuning::Get().bonusStep;
  GameTools::GoldIncomeLevel += 1;
  ButUpdata();
}

void MainUI::OnInitialBrickBut() {
  AudioManager::Instance()->Play("购买");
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
  if (Player* car = SceneManger::Instance()->Player) car->AddBrick(Tuning::Get().startingBricksPerLevel);
  GameTools::InitialBrickLevel += 1;
  ButUpdata();
}
