#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

/// One object of a template: its name, pose, components and children.
struct TemplateNode {
  std::string name;
  bool active = true;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::vector<ComponentBuilder> components;
  std::vector<TemplateNode> children;
};

/// A loaded object tree (a prefab). Instantiating builds a fresh, independent
/// tree of live objects; nothing reads JSON at that point.
class Template {
 public:
  /// Parses and checks a template. `file` names it in errors. Nested
  /// `"template": "Path"` nodes are loaded through Resources.
  static std::unique_ptr<Template> FromJson(const nlohmann::json& json, const std::string& file);

  /// Builds the tree under `parent` (null: a new root); the caller's scene owns it.
  SceneObject& Instantiate(Scene& scene, Transform* parent = nullptr) const;
  /// As above, then places the root at a world position and rotation.
  SceneObject& Instantiate(Scene& scene, Transform* parent, glm::vec3 worldPosition,
                           glm::quat worldRotation = glm::quat(1, 0, 0, 0)) const;

  const TemplateNode& Root() const { return root_; }
  const std::string& File() const { return file_; }

 private:
  friend class SceneFile;
  TemplateNode root_;
  std::string file_;
};

/// A scene file: a list of root nodes (inline objects or template references).
class SceneFile {
 public:
  static std::unique_ptr<SceneFile> FromJson(const nlohmann::json& json, const std::string& file);
  /// Adds every root of the file to `scene`.
  void Instantiate(Scene& scene) const;

 private:
  std::vector<std::unique_ptr<Template>> roots_;
};

}  // namespace engine
