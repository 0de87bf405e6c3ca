/*
 * Gives screens a shared switch for pointer input, held by the canvas group on their root. Init
 * leaves it off, Open and Close flip it, and the click wrappers turn it off while a handler runs.
 */
#include "game/ui/UIBase.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/app/AssetCheck.h"
#include "game/app/BrinGameManager.h"

void UIBase::Init() {
  canvasGroup = AssetCheck::Find<engine::CanvasGroup>(GetTransform(), "", TemplateFile());
  SetTriggerVisible(false);
}

std::string UIBase::TemplateFile() const { return "Prefabs/UI/" + Object().Name() + ".json"; }

void UIBase::Open() { SetTriggerVisible(true); }
void UIBase::Close() { SetTriggerVisible(false); }

void UIBase::SetTriggerVisible(bool SetVisible) {
  if (canvasGroup) canvasGroup->SetInputEnabled(SetVisible);
}

// The button must not be null, and the stored handler keeps this pointer, so the screen must
// outlive the button's clicks.
void UIBase::AddClickEvent(engine::Button* but, std::function<void()> ButEvent, bool IsOnce) {
  but->AddClickHandler([this, ButEvent = std::move(ButEvent), IsOnce] {
    if (IsOnce)
      ClickEventOnce(ButEvent);
    else
      ClickEvent(ButEvent);
  });
}

void UIBase::ClickEvent(const std::function<void()>& ButEvent) {
  SetTriggerVisible(false);
  if (ButEvent) ButEvent();
  SetTriggerVisible(true);
}

// Input stays off afterwards, until Open or another call turns it on again.
void UIBase::ClickEventOnce(const std::function<void()>& ButEvent) {
  SetTriggerVisible(false);
  if (ButEvent) ButEvent();
}

// The language ID is appended directly, so the path must bring any separator itself.
engine::Sprite UIBase::SetLanguage(const std::string& path) {
  return engine::Sprite::Load(path + BrinGameManager::Instance()->LanguageImageID);
}
