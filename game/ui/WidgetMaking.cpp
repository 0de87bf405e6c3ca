/*
 * Builds UI objects from code: each function creates a scene object under a parent, gives it a
 * RectTransform before any drawing component and returns a reference to what it made. MakeOverlay
 * and MakeImage go through MakeWidget, while MakeLabelLike creates its own object because it
 * copies its placement from an existing label.
 */
#include "game/ui/WidgetMaking.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

engine::SceneObject& MakeWidget(engine::Transform& parent, std::string name, glm::vec2 size) {
  engine::SceneObject& object = parent.Object().GetScene().CreateObject(std::move(name), &parent);
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta(size);
  return object;
}

engine::SceneObject& MakeOverlay(engine::Transform& parent, std::string name) {
  engine::SceneObject& overlay = MakeWidget(parent, std::move(name), {0, 0});
  // With the anchors on the parent's opposite corners, the zero size from MakeWidget means no
  // difference from the parent's size.
  overlay.GetComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
  overlay.AddComponent<engine::CanvasGroup>().SetInputEnabled(false);
  return overlay;
}

engine::Image& MakeImage(engine::Transform& parent, std::string name, glm::vec2 size, const engine::Sprite& sprite) {
  auto& image = MakeWidget(parent, std::move(name), size).AddComponent<engine::Image>();
  image.SetSprite(sprite);
  return image;
}

engine::TextLabel& MakeLabelLike(const engine::TextLabel& style, std::string name, std::string_view widest) {
  // `style` must have a parent, which is dereferenced below; the new label becomes its sibling.
  engine::Transform* parent = style.GetTransform().Parent();
  const auto* from = style.Object().GetComponent<engine::RectTransform>();
  engine::SceneObject& object = parent->Object().GetScene().CreateObject(std::move(name), parent);
  auto& rect = object.AddComponent<engine::RectTransform>();
  if (from) {
    rect.SetAnchors(from->AnchorMin(), from->AnchorMax());
    rect.SetPivot(from->Pivot());
    rect.SetSizeDelta(from->SizeDelta());
    rect.SetAnchoredPosition(from->AnchoredPosition());
  }
  auto& label = object.AddComponent<engine::TextLabel>();
  label.SetFont(style.GetFont());
  label.SetFontSize(style.FontSize());
  label.SetColor(style.Color());
  label.SetOutline(style.Style().outline, style.Style().outlineColor);
  label.SetWeight(style.Style().weight);
  label.SetAlignment(style.Align(), style.VerticalAlignment());
  // Set after the font, size and weight, so the layout forced by Glyphs() uses the final style.
  label.SetText(widest);
  label.Glyphs();
  return label;
}
