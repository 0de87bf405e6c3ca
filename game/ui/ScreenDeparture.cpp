#include "game/ui/ScreenDeparture.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"

namespace {
constexpr float kTravel = 900.0f;  // canvas units: off any edge from anywhere on the reference canvas
}

void ScreenDeparture::Init(engine::CanvasGroup& group) {
  group_ = &group;
  group_->SetAlpha(0.0f);
}

// A stand-in with the original's rectangle, pictures and texts, children included; made once per
// piece, its looks copied afresh at every departure.
engine::SceneObject& ScreenDeparture::MakeGhost(const engine::SceneObject& original, engine::Transform& parent) {
  // Children are made in the original's order, because CopyLooks later pairs the two trees by
  // index.
  engine::SceneObject& ghost = GetScene().CreateObject(original.Name(), &parent);
  auto& rect = ghost.AddComponent<engine::RectTransform>();
  if (const auto* from = original.GetComponent<engine::RectTransform>()) {
    rect.SetAnchors(from->AnchorMin(), from->AnchorMax());
    rect.SetPivot(from->Pivot());
    rect.SetSizeDelta(from->SizeDelta());
    rect.SetAnchoredPosition(from->AnchoredPosition());
  }
  if (original.GetComponent<engine::Image>()) ghost.AddComponent<engine::Image>();
  if (const auto* label = original.GetComponent<engine::TextLabel>()) {
    auto& copy = ghost.AddComponent<engine::TextLabel>();
    copy.SetFont(label->GetFont());
    copy.SetFontSize(label->FontSize());
    copy.SetAlignment(label->Align(), label->VerticalAlignment());
  }
  for (const auto& child : original.Children()) MakeGhost(*child, ghost.GetTransform());
  return ghost;
}

void ScreenDeparture::CopyLooks(const engine::SceneObject& from, engine::SceneObject& to) {
  to.SetActive(from.ActiveSelf());
  if (const auto* image = from.GetComponent<engine::Image>())
    if (auto* copy = to.GetComponent<engine::Image>()) {
      copy->SetSprite(image->GetSprite());
      copy->SetColor(image->Color());
    }
  if (const auto* label = from.GetComponent<engine::TextLabel>())
    if (auto* copy = to.GetComponent<engine::TextLabel>()) {
      copy->SetText(label->Text());
      copy->SetColor(label->Color());
      copy->SetOutline(label->Style().outline, label->Style().outlineColor);
    }
  const auto& a = from.Children();
  const auto& b = to.Children();
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) CopyLooks(*a[i], *b[i]);
}

ScreenDeparture::Ghost* ScreenDeparture::StandInFor(const engine::SceneObject& original) {
  for (int i = 0; i < madeCount_; ++i)
    if (made_[static_cast<size_t>(i)].original == &original) return &made_[static_cast<size_t>(i)];
  if (madeCount_ == kStandIns) return nullptr;
  Ghost& g = made_[static_cast<size_t>(madeCount_++)];
  g.original = &original;
  g.object = &MakeGhost(original, GetTransform());
  auto* rect = g.object->GetComponent<engine::RectTransform>();
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetPivot({0.5f, 0.5f});
  // The resolved size is needed here: a stretched original may have a size delta of 0, which would
  // collapse once the anchors meet in the centre.
  rect->SetSizeDelta(engine::RectTransform::RectOf(original).Size());
  g.object->SetActive(false);
  return &g;
}

void ScreenDeparture::Depart(engine::Transform& screen, const Piece* pieces, int count) {
  for (int i = 0; i < count_; ++i) leaving_[static_cast<size_t>(i)]->object->SetActive(false);
  count_ = 0;
  for (int i = 0; i < count && count_ < kPieces; ++i) {
    engine::Transform* original = screen.Find(pieces[i].path);
    // A piece hidden on its screen (the video button of a reward of 0) has nothing to see off.
    Ghost* standIn = original && original->Object().ActiveSelf() ? StandInFor(original->Object()) : nullptr;
    if (!standIn) continue;
    leaving_[static_cast<size_t>(count_++)] = standIn;
    Ghost& g = *standIn;
    CopyLooks(*g.original, *g.object);
    g.object->SetActive(true);
    g.from = GlobalCanvas::Instance()->WidgetCanvasPoint(*g.original);
    g.direction = pieces[i].direction;
  }
  time_ = 0.0f;
  if (group_) group_->SetAlpha(1.0f);
  Update();
}

void ScreenDeparture::Update() {
  // time_ starts at kSeconds, so nothing moves until the first Depart resets it.
  if (time_ >= kSeconds) return;
  // The clamp makes the last step land exactly on p = 1, with full travel and zero alpha, before
  // the pieces are hidden.
  time_ = std::min(time_ + engine::Time::DeltaTime(), kSeconds);
  const float p = time_ / kSeconds;
  // Slow at first: at 0.2 s p is 0.5 and away 0.125, so a piece has moved 112.5 units and alpha is
  // still 0.75.
  const float away = engine::EaseValue(engine::Ease::InCubic, p);
  for (int i = 0; i < count_; ++i) {
    Ghost& g = *leaving_[static_cast<size_t>(i)];
    g.object->GetComponent<engine::RectTransform>()->SetAnchoredPosition(g.from + g.direction * kTravel * away);
    // A piece with nowhere to go shrinks into itself.
    const float s = g.direction == glm::vec2(0.0f) ? 1.0f - 0.7f * away : 1.0f;
    g.object->GetTransform().SetLocalScale(glm::vec3(s, s, 1.0f));
  }
  if (group_) group_->SetAlpha(1.0f - engine::EaseValue(engine::Ease::InQuad, p));
  if (time_ >= kSeconds)
    for (int i = 0; i < count_; ++i) leaving_[static_cast<size_t>(i)]->object->SetActive(false);
}
