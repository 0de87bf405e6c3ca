/*
 * Gives UI screens their shared behaviour: finding template pieces and reporting absent ones,
 * switching input for the whole screen, wrapping clicks, and loading sprites by language. Init has
 * to run first, because it fetches the canvas group through which opening, closing and clicks
 * switch input.
 */
#include "game/canvas/UIBase.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/core/AssetCheck.h"
#include "game/core/GameLanguage.h"

void UIBase::Init() {
  canvasGroup = AssetCheck::Find<engine::CanvasGroup>(GetTransform(), "", TemplateFile());
  SetTriggerVisible(false);
}

// Relies on the object bearing its template's name, which GlobalCanvas sets before Init:
// "BootScreenUI" gives "Prefabs/UI/BootScreenUI.json".
std::string UIBase::TemplateFile() const { return "Prefabs/UI/" + Object().Name() + ".json"; }

engine::TextLabel* UIBase::FirstChildLabel(std::string_view path) {
  const std::string file = TemplateFile();
  engine::Transform* t = AssetCheck::FindObject(GetTransform(), path, file);
  if (!t) return nullptr;
  engine::Transform* first = t->Child(0);
  auto* label = first ? first->Object().GetComponent<engine::TextLabel>() : nullptr;
  if (!label)
    AssetCheck::Missing(file, std::string(first ? "the first child of \"" : "\"")
                                  .append(path)
                                  .append(first ? "\" has no TextLabel (the label)" : "\" has no child (the label)"));
  return label;
}

void UIBase::SetText(engine::TextLabel* label, const std::string& text) {
  if (label) label->SetText(text);
}

void UIBase::Open() { SetTriggerVisible(true); }
void UIBase::Close() { SetTriggerVisible(false); }

void UIBase::SetTriggerVisible(bool SetVisible) {
  if (canvasGroup) canvasGroup->SetInputEnabled(SetVisible);
}

void UIBase::AddClickEvent(engine::Button* but, std::function<void()> ButEvent, bool IsOnce) {
  // The handler keeps a bare pointer to this screen, so the button must not be clicked after the
  // screen is gone.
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

// Leaves input off for the whole screen, not just this button, until something such as Open turns
// it on again.
void UIBase::ClickEventOnce(const std::function<void()>& ButEvent) {
  SetTriggerVisible(false);
  if (ButEvent) ButEvent();
}

void UIBase::ShowLocalised(std::string_view path, const std::string& sprite) {
  if (auto* image = AssetCheck::Find<engine::Image>(GetTransform(), path, TemplateFile(), true))
    image->SetSprite(SetLanguage(sprite));
}

engine::Sprite UIBase::SetLanguage(const std::string& path) {
  return engine::Sprite::Load(path + GameLanguage::Instance()->LanguageImageID);
}
