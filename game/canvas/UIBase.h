#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Button;
class CanvasGroup;
class TextLabel;
}  // namespace engine

/// The base of every screen: its input gate (the group on the screen's own
/// object), click guards and localised sprites.
class UIBase : public engine::Component {
 public:
  /// One-time set-up, right after the framework creates the screen: input off.
  virtual void Init();
  /// Refresh hook run by OpenUI before the screen comes to the front.
  virtual void ChangeUIData() {}
  virtual void Open();
  virtual void Close();
  /// Runs `ButEvent` with the screen's input off, then turns it back on.
  virtual void ClickEvent(const std::function<void()>& ButEvent);

  void SetTriggerVisible(bool SetVisible);
  /// Adds a handler to `but` that runs ButEvent through ClickEventOnce (IsOnce)
  /// or ClickEvent; handlers added earlier stay.
  void AddClickEvent(engine::Button* but, std::function<void()> ButEvent, bool IsOnce);
  /// Runs `ButEvent` and leaves the screen deaf until something turns input on.
  void ClickEventOnce(const std::function<void()>& ButEvent);
  /// The localised sprite at `path` + "_cn" or "_en"; none when missing.
  engine::Sprite SetLanguage(const std::string& path);

 protected:
  /// The file of the screen's template ("Prefabs/UI/" + its name + ".json"), for error lines.
  std::string TemplateFile() const;
  /// The label on the first child of the object at `path` of the screen, or null after
  /// reporting what is missing.
  engine::TextLabel* FirstChildLabel(std::string_view path);
  /// Sets the text of a label the screen may lack (null: nothing).
  static void SetText(engine::TextLabel* label, const std::string& text);
  /// Shows the localised `sprite` (SetLanguage) on the Image at `path` under
  /// the screen: a picture with words in it, in the game's language. Without
  /// the image (a look only) the screen goes on; the line names the piece.
  void ShowLocalised(std::string_view path, const std::string& sprite);

  engine::CanvasGroup* canvasGroup = nullptr;
};
