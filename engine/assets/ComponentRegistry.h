#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/FieldReader.h"

namespace engine {

class SceneObject;

/// What a template keeps for one component: made at load time from the JSON
/// fields, run at every instantiation without reading JSON again.
struct ComponentBuilder {
  /// Adds the component to a freshly built object and sets its fields.
  std::function<void(SceneObject& object)> build;
  /// Optional: runs once every component of the new tree is built, for links
  /// to other objects of the tree (`root` is the instantiated template root).
  std::function<void(SceneObject& object, SceneObject& root)> link;
};

/// Reads a component's fields (throwing AssetError on bad ones) and returns its builder.
using ComponentLoader = std::function<ComponentBuilder(FieldReader& fields)>;

/// Component types by the name templates use ("RigidBody", "Player", …).
/// Libraries register theirs through an explicit Register…Components() call.
class ComponentRegistry {
 public:
  static void Register(std::string name, ComponentLoader loader);
  /// Null when no type has that name.
  static const ComponentLoader* Find(std::string_view name);
};

}  // namespace engine
