#pragma once

#include <string>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

/// The checks of the templates the game relies on. Each owner checks what it
/// takes out of a template right where it loads it. A missing piece is one
/// error line naming the file and the piece; a required one also marks the
/// game broken, and whoever runs the frames stops at the end of the frame with
/// exit code 2. The owner that found the fault does not go on with it.
class AssetCheck {
 public:
  /// Logs "<file>: <what>; fix the template" and marks the game broken.
  static void Missing(std::string_view file, std::string_view what);
  /// The same line for a piece whose feature stays off; the game goes on.
  static void MissingOptional(std::string_view file, std::string_view what);
  /// A template the loader refused (it has logged the line naming the file).
  static void NotLoaded();
  /// True once a required asset turned out missing or broken.
  static bool Broken();
  /// Forgets a fault: a new game starts clean.
  static void Reset();

  /// The object at `path` under `root`, or null after reporting it missing.
  static engine::Transform* FindObject(engine::Transform& root, std::string_view path, std::string_view file,
                                       bool optional = false);
  /// The T on the object at `path` under `root` ("" is the root itself), or
  /// null after reporting it missing (as Missing, or MissingOptional).
  template <class T>
  static T* Find(engine::Transform& root, std::string_view path, std::string_view file, bool optional = false) {
    engine::Transform* node = path.empty() ? &root : root.Find(path);
    T* component = node ? node->Object().template GetComponent<T>() : nullptr;
    if (!component) Report(file, Describe(path, node != nullptr, engine::TypeName<T>()), optional);
    return component;
  }

 private:
  static std::string Describe(std::string_view path, bool found, std::string_view type);
  static void Report(std::string_view file, std::string_view what, bool optional);
};
