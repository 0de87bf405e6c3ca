#include "game/ui/ContinueUI.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/app/AssetCheck.h"
#include "game/level/SceneManger.h"
#include "game/ui/GlobalCanvas.h"

void ContinueUI::Init() {
  UIBase::Init();
  NoBut = AssetCheck::Find<engine::Button>(GetTransform(), "NoBut", TemplateFile());
  if (NoBut) NoBut->AddClickHandler([this] { OnNoBut(); });
  ContinueBut = AssetCheck::Find<engine::Button>(GetTransform(), "ContinueBut", TemplateFile());
  if (ContinueBut) ContinueBut->AddClickHandler([this] { OnContinueBut(); });
}

void ContinueUI::Open() {
  Object().SetActive(true);
  if (NoBut) NoBut->Object().SetActive(false);
  Invoke("NoButTrue", 1.0f, [this] { NoButTrue(); });
  UIBase::Open();
}

void ContinueUI::NoButTrue() {
  if (NoBut) NoBut->Object().SetActive(true);
}

void ContinueUI::Close() {
  Object().SetActive(false);
  UIBase::Close();
}

// The continue is paid for by a rewarded ad, whose reward runs
// Player.Continue() and closes the screen. The game has no ad to show, so the
// press does nothing, as it does whenever no rewarded ad is ready.
void ContinueUI::OnContinueBut() {}

void ContinueUI::OnNoBut() {
  SceneManger::Instance()->RenItem();
  GlobalCanvas::Instance()->OpenUI("MainUI", UILayer::Middle);
  Close();
}
