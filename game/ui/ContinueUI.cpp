#include "game/ui/ContinueUI.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsCenter.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/core/AssetCheck.h"
#include "game/core/AudioManager.h"
#include "game/core/Tuning.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "game/ui/MainUI.h"
#include "game/ui/PopIn.h"
#include "game/ui/RunHUD.h"
#include "game/ui/ScreenDeparture.h"

namespace {

// What is seen leaving as the screen closes: the panel and its buttons shrink away.
constexpr ScreenDeparture::Piece kLeaving[] = {{"Panel", {0, 0}}, {"ContinueBut", {0, -1}}, {"NoBut", {0, -1}}};

}  // namespace
#include "game/services/Funnel.h"

void ContinueUI::Init() {
  UIBase::Init();
  NoBut = AssetCheck::Find<engine::Button>(GetTransform(), "NoBut", TemplateFile());
  if (NoBut) NoBut->AddClickHandler([this] { OnNoBut(); });
  ContinueBut = AssetCheck::Find<engine::Button>(GetTransform(), "ContinueBut", TemplateFile());
  if (ContinueBut) ContinueBut->AddClickHandler([this] { OnContinueBut(); });
}

void ContinueUI::Open() {
  Object().SetActive(true);
  adsWatched_ = 0;
  if (NoBut) NoBut->Object().SetActive(false);
  // A second stall soon after a continue waits its own full second for the refusal.
  CancelInvoke("NoButTrue");
  Invoke("NoButTrue", 1.0f, [this] { NoButTrue(); });
  if (engine::Transform* panel = GetTransform().Find("Panel")) PopIn(panel->Object());
  if (ContinueBut) PopIn(ContinueBut->Object(), 0.35f, 0.12f);
  AudioManager::Instance()->Cue("Continue");
  UIBase::Open();
}

void ContinueUI::NoButTrue() {
  if (NoBut) {
    NoBut->Object().SetActive(true);
    PopIn(NoBut->Object(), 0.3f);
  }
}

void ContinueUI::Close() {
  Object().SetActive(false);
  UIBase::Close();
}

// The continue is paid for by rewarded ads (one untuned): the last reward lets the car drive on
// with the bricks it had before the gate. With no ad ready the press does nothing and both
// buttons stay; a reward short of the price leaves the screen up for the next press.
void ContinueUI::OnContinueBut() {
  AdsCenter::Instance()->PlayReward([this] {
    if (++adsWatched_ < Tuning::Get().continueAds) return;
    if (Player* car = SceneManger::Instance()->Player) car->Continue();
    Close();
    if (RunHUD* hud = RunHUD::Current(); hud && hud->Departure())
      hud->Departure()->Depart(GetTransform(), kLeaving, static_cast<int>(std::size(kLeaving)));
  });
}

void ContinueUI::OnNoBut() {
  Funnel::RunEnd("gave_up", 0, 0, SceneManger::Instance()->RunSeconds());
  SceneManger::Instance()->RenItem();
  if (RunHUD* hud = RunHUD::Current()) hud->Close();
  GlobalCanvas::Instance()->OpenUI("MainUI", UILayer::Middle);
  Close();
  if (auto* main = GlobalCanvas::Instance()->FindUI<MainUI>("MainUI", UILayer::Middle); main && main->Departure())
    main->Departure()->Depart(GetTransform(), kLeaving, static_cast<int>(std::size(kLeaving)));
}
