#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
class SceneObject;
class Transform;
}  // namespace engine

/// The pieces of a screen that has just closed, leaving: a stand-in of each
/// (its pictures and texts as they were) slides off the screen's edge and
/// fades, so a screen that hides at once still goes away in motion. Lives on
/// a layer the pointer passes through, on a screen that stays up.
class ScreenDeparture : public engine::Component {
 public:
  /// Pieces leaving at once, and stand-ins kept (one per piece of every screen seen off).
  static constexpr int kPieces = 6;
  static constexpr int kStandIns = 16;
  static constexpr float kSeconds = 0.4f;
  /// One piece and the way it leaves: (0, 1) up, (−1, 0) left, (0, 0) shrinks where it is.
  struct Piece {
    const char* path;
    glm::vec2 direction;
  };
  /// `group` fades the stand-ins (the group on this component's object).
  void Init(engine::CanvasGroup& group);
  /// Sends the pieces of `screen` at these paths away, starting now.
  void Depart(engine::Transform& screen, const Piece* pieces, int count);
  bool Leaving() const { return time_ < kSeconds; }
  void Update() override;

 private:
  struct Ghost {
    engine::SceneObject* object = nullptr;
    const engine::SceneObject* original = nullptr;
    glm::vec2 from{0.0f}, direction{0.0f};
  };
  static void CopyLooks(const engine::SceneObject& from, engine::SceneObject& to);
  engine::SceneObject& MakeGhost(const engine::SceneObject& original, engine::Transform& parent);

  Ghost* StandInFor(const engine::SceneObject& original);

  std::array<Ghost, kStandIns> made_{};
  int madeCount_ = 0;
  std::array<Ghost*, kPieces> leaving_{};
  int count_ = 0;
  engine::CanvasGroup* group_ = nullptr;
  float time_ = kSeconds;
};
