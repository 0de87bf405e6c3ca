#include "game/ui/MainUI.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/app/AudioManager.h"
#include "game/app/GameTools.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"

namespace {

template <class T>
T* ComponentAt(engine::Transform& root, const char* path) {
  engine::Transform* t = root.Find(path);
  T* c = t ? t->Object().GetComponent<T>() : nullptr;
  if (!c)
    engine::Log::Error(std::string("ui: Prefabs/UI/MainUI.json: \"") + path + "\" is missing its " +
                       std::string(engine::TypeName<T>()) + "; fix the template");
  return c;
}

engine::TextLabel* FirstChildLabel(engine::Transform& root, const char* path) {
  engine::Transform* t = root.Find(path);
  engine::Transform* first = t ? t->Child(0) : nullptr;
  engine::TextLabel* label = first ? first->Object().GetComponent<engine::TextLabel>() : nullptr;
  if (!label)
    engine::Log::Error(std::string("ui: Prefabs/UI/MainUI.json: the first child of \"") + path +
                       "\" needs a TextLabel; fix the template");
  return label;
}

void SetText(engine::TextLabel* label, const std::string& text) {
  if (label) label->SetText(text);
}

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
  const float raised = static_cast<float>(price) * 1.15f;
  return static_cast<int>(raised) / 10 * 10;
}

void MainUI::Init() {
  UIBase::Init();
  engine::Transform& root = GetTransform();
  PlayBut = ComponentAt<engine::Button>(root, "PlayBut");
  if (PlayBut) PlayBut->AddClickHandler([this] { Close(); });
  TextLevel = FirstChildLabel(root, "Level");
  GoldIncomeBut = ComponentAt<engine::Button>(root, "GoldIncome");
  if (GoldIncomeBut) GoldIncomeBut->AddClickHandler([this] { OnGoldIncomeBut(); });
  GoldIncomeCoinText = ComponentAt<engine::TextLabel>(root, "GoldIncome/Coin");
  GoldIncomeLevelText = ComponentAt<engine::TextLabel>(root, "GoldIncome/Level");
  InitialBrickBut = ComponentAt<engine::Button>(root, "InitialBrick");
  if (InitialBrickBut) InitialBrickBut->AddClickHandler([this] { OnInitialBrickBut(); });
  InitialBrickCoinText = ComponentAt<engine::TextLabel>(root, "InitialBrick/Coin");
  InitialBrickLevelText = ComponentAt<engine::TextLabel>(root, "InitialBrick/Level");
  CoinText = FirstChildLabel(root, "Coin");
  if (engine::Transform* note = root.Find("SaveNote")) SaveNote = &note->Object();
}

void MainUI::Open() {
  Object().SetActive(true);
  SceneManger* manager = SceneManger::Instance();
  manager->Player->SetPoint();
  SetText(TextLevel, std::to_string(static_cast<int>(GameTools::Level)));
  manager->PlayerAddBrick(GameTools::InitialBrickLevel);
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
  SetText(GoldIncomeLevelText, "LV." + std::to_string(static_cast<int>(GameTools::GoldIncomeLevel)));
  ShowUpgrade(InitialBrickBut, InitialBrickCoinText, coin, GameTools::InitialBrickCoin, "Sprite/Initialbrick",
              "Sprite/InitialbrickAds");
  SetText(InitialBrickLevelText, "LV." + std::to_string(static_cast<int>(GameTools::InitialBrickLevel)));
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
    AddIncomeCoin();
  } else {
    // A rewarded ad grants AddIncomeCoin once ads are in the game; until then
    // the raised price is shown.
    ButUpdata();
  }
}

void MainUI::AddIncomeCoin() {
  GameTools::GetCoinMultiple = GameTools::GetCoinMultiple + 0.05f;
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
    AddBrick();
  } else {
    ButUpdata();
  }
}

void MainUI::AddBrick() {
  SceneManger::Instance()->Player->AddBrick(1);
  GameTools::InitialBrickLevel += 1;
  ButUpdata();
}
