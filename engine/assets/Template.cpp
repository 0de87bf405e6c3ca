/*
 * Turns the JSON of templates and scenes into trees of TemplateNode, and those trees into scene
 * objects. Parsing copies included templates into the tree, lets each component's registered
 * loader read its fields, and collects the paths components refer to, which are checked once the
 * tree is complete. Instantiating walks the tree three times, for objects, components and links,
 * so a later pass can count on all that the earlier ones made. The passes pair template children
 * with scene children by index, so both must keep the same order.
 */
#include "engine/assets/Template.h"

#include <functional>

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"

namespace engine {

using nlohmann::json;

namespace {

// A path some component needs, counted from the template root, with the place and object to name
// in the error. It is kept for later because it may lead to an object that is not parsed yet.
struct PathCheck {
  std::string path;
  std::string where;
  std::string objectName;
};

// Deeper than any template of the game by far, and far from the stack's end: each level
// costs a few hundred bytes of stack here and again when the objects are built.
constexpr int kDeepestNesting = 64;

struct Parser {
  const std::string& file;
  std::vector<PathCheck> checks;
  int depth = 0;

  std::string At(const std::string& pointer) const { return file + ": " + (pointer.empty() ? "/" : pointer); }

  void ReadTransform(FieldReader& node, TemplateNode& out) {
    if (!node.Has("transform")) return;
    FieldReader t = node.Object("transform");
    t.Read("position", out.position);
    t.Read("rotation", out.rotation);
    t.Read("scale", out.scale);
    t.CheckAllRead();
  }

  // `parentPath` is the parent's path from the template root; null for the root itself.
  TemplateNode Parse(const json& j, const std::string& pointer, const std::string& defaultName,
                     const std::string* parentPath) {
    // The root enters with depth 0, so 64 levels are parsed and an object on the 65th throws.
    if (depth >= kDeepestNesting)
      throw AssetError(At(pointer) + ": objects nested more than " + std::to_string(kDeepestNesting) +
                       " deep; flatten the template");
    // Counts this level for as long as the call runs; the destructor takes it back on a throw as
    // well. ++d yields the parser's own counter, which the member then refers to.
    struct Deeper {
      int& depth;
      explicit Deeper(int& d) : depth(++d) {}
      ~Deeper() { --depth; }
    } deeper(depth);
    FieldReader node(j, At(pointer));
    TemplateNode out;
    if (node.Has("template")) {
      std::string path;
      // The included tree is copied into this node, so the changes below leave the cached template
      // alone. Name, active and transform are read over its values, while components and children
      // are added after its own.
      node.Read("template", path);
      // A broken included template is its own file's error, reported once for every template
      // that includes it.
      out = Resources::RequireTemplate(path).Root();
    } else {
      out.name = defaultName;
    }
    node.Read("name", out.name);
    node.Read("active", out.active);
    ReadTransform(node, out);
    // The root's name is not part of a path: the root gives "", its child Panel gives "Panel", and
    // Title below that gives "Panel/Title". Needs the final name, so it comes after "name" is
    // read.
    const std::string path = !parentPath ? "" : parentPath->empty() ? out.name : *parentPath + "/" + out.name;

    const json& components = node.Raw("components");
    if (!components.is_null()) {
      if (!components.is_array()) node.Fail("components", "an array of components");
      for (size_t i = 0; i < components.size(); ++i) {
        const std::string where = pointer + "/components/" + std::to_string(i);
        FieldReader fields(components[i], At(where), out.name);
        std::string type;
        fields.Read("type", type);
        if (type.empty()) fields.Fail("type", "the component's type name");
        const ComponentLoader* loader = ComponentRegistry::Find(type);
        if (!loader) fields.Invalid("type", "unknown component \"" + type + "\"; register it or fix the name");
        // The loader runs before the checks below, since it is what reads the fields and names the
        // required paths.
        out.components.push_back((*loader)(fields));
        fields.CheckAllRead({"type"});
        for (const auto& p : fields.RequiredPaths()) checks.push_back({p, fields.Where(), out.name});
        // Child paths start at this object, so "Title" needed by a component on "Panel" is checked
        // as "Panel/Title".
        for (const auto& p : fields.RequiredChildPaths())
          checks.push_back({path.empty() ? p : path + "/" + p, fields.Where(), out.name});
      }
    }

    const json& children = node.Raw("children");
    if (!children.is_null()) {
      if (!children.is_array()) node.Fail("children", "an array of objects");
      for (size_t i = 0; i < children.size(); ++i)
        out.children.push_back(Parse(children[i], pointer + "/children/" + std::to_string(i), "Object", &path));
    }
    node.CheckAllRead();
    return out;
  }
};

// Walks down one name at a time from the root's children. An empty path gives the root itself, and
// among children of the same name the first one wins.
const TemplateNode* FindPath(const TemplateNode& root, std::string_view path) {
  const TemplateNode* current = &root;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const TemplateNode* next = nullptr;
    for (const auto& child : current->children)
      if (child.name == name) {
        next = &child;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return current;
}

SceneObject& BuildObjects(const TemplateNode& node, Scene& scene, Transform* parent) {
  SceneObject& object = scene.CreateObject(node.name, parent);
  Transform& t = object.GetTransform();
  t.SetLocalPosition(node.position);
  t.SetLocalRotation(node.rotation);
  t.SetLocalScale(node.scale);
  // Activity is set before any component exists, so components of hidden
  // objects never see an enable they would have to undo.
  object.SetActive(node.active);
  for (const auto& child : node.children) BuildObjects(child, scene, &t);
  return object;
}

// Runs when the whole object tree exists. A build step must not remove or reorder the children
// BuildObjects made, because they are found again by index.
void BuildComponents(const TemplateNode& node, SceneObject& object) {
  for (const auto& c : node.components) c.build(object);
  for (size_t i = 0; i < node.children.size(); ++i) BuildComponents(node.children[i], *object.Children()[i]);
}

// Comes after every component of the tree is built, so a link can reach one on any object under
// the root. Components without a link step are skipped.
void LinkComponents(const TemplateNode& node, SceneObject& object, SceneObject& root) {
  for (const auto& c : node.components)
    if (c.link) c.link(object, root);
  for (size_t i = 0; i < node.children.size(); ++i) LinkComponents(node.children[i], *object.Children()[i], root);
}

void CheckPaths(const Parser& parser, const TemplateNode& root) {
  for (const auto& check : parser.checks)
    if (!FindPath(root, check.path))
      throw AssetError(check.where + ": object \"" + check.objectName + "\" refers to \"" + check.path +
                       "\", which is not in the template; add it or fix the path");
}

}  // namespace

// The root's default name is the file's name without folder and extension:
// "Prefabs/Item/Item.json" gives "Item". Without a slash, npos + 1 wraps to 0 and the whole name
// is used.
std::unique_ptr<Template> Template::FromJson(const json& j, const std::string& file) {
  Parser parser{file, {}};
  std::string stem = file.substr(file.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  auto result = std::make_unique<Template>();
  result->root_ = parser.Parse(j, "", stem, nullptr);
  result->file_ = file;
  CheckPaths(parser, result->root_);
  return result;
}

SceneObject& Template::Instantiate(Scene& scene, Transform* parent) const {
  SceneObject& root = BuildObjects(root_, scene, parent);
  BuildComponents(root_, root);
  LinkComponents(root_, root, root);
  return root;
}

SceneObject& Template::Instantiate(Scene& scene, Transform* parent, glm::vec3 worldPosition,
                                   glm::quat worldRotation) const {
  SceneObject& root = BuildObjects(root_, scene, parent);
  // Replaces the root's position and rotation from the template before any component is built, so
  // build and link steps already find the object in its place.
  root.GetTransform().SetPositionAndRotation(worldPosition, worldRotation);
  BuildComponents(root_, root);
  LinkComponents(root_, root, root);
  return root;
}

std::unique_ptr<SceneFile> SceneFile::FromJson(const json& j, const std::string& file) {
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
    throw AssetError(file + ": /: expected {\"objects\": [ … ]}");
  auto scene = std::make_unique<SceneFile>();
  const json& objects = j["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    // A parser for each root keeps its checks apart: a path must lead to an object under the same
    // root, not under another one of the scene. One bad root throws for the whole file.
    Parser parser{file, {}};
    auto t = std::make_unique<Template>();
    t->root_ = parser.Parse(objects[i], "/objects/" + std::to_string(i), "Object", nullptr);
    t->file_ = file;
    CheckPaths(parser, t->root_);
    scene->roots_.push_back(std::move(t));
  }
  return scene;
}

// Goes in file order and links each root before the next is created, so a link step cannot count
// on objects of later roots.
void SceneFile::Instantiate(Scene& scene) const {
  for (const auto& root : roots_) root->Instantiate(scene);
}

}  // namespace engine
