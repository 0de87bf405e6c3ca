/*
 * Copies the whole assets tree into a temp dir, then parses one JSON file of the copy, removes an
 * object or a component and writes the file back. Node walks the slash-separated path for Break,
 * and a piece that cannot be found throws, so a test never runs on an unbroken copy.
 */
#include "tests/support/game/BrokenCopy.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"

namespace testing_support {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The object at `path` ("A/B", "" for the root; a scene file starts with one of its objects).
json& Node(json& file, const std::string& path, json** parentList = nullptr, size_t* index = nullptr) {
  json* node = &file;
  // A scene's first name is looked up in "objects"; later names, and all names in other files, go
  // through "children".
  json* list = file.contains("objects") ? &file["objects"] : nullptr;
  std::istringstream names(path);
  for (std::string name; std::getline(names, name, '/');) {
    // A missing "children" is inserted as null, whose size is 0, so the search ends in the throw
    // below.
    json& children = list ? *list : (*node)["children"];
    list = nullptr;
    bool found = false;
    for (size_t i = 0; i < children.size() && !found; ++i)
      if (children[i].value("name", "") == name) {
        if (parentList) *parentList = &children;
        if (index) *index = i;
        node = &children[i];
        found = true;
      }
    if (!found) throw std::runtime_error("the fixture has no \"" + path + "\"");
  }
  // An empty path yields no names, so this is the root and the out parameters stay untouched.
  return *node;
}

// Takes out the component `type` of the object at `path`, or the object itself when `type` is empty.
void Break(const fs::path& file, const std::string& path, const std::string& type) {
  json j = json::parse(std::ifstream(file));
  if (type.empty()) {
    json* list = nullptr;
    size_t index = 0;
    Node(j, path, &list, &index);
    list->erase(index);
  } else {
    json& components = Node(j, path)["components"];
    const size_t before = components.size();
    // erase shifts the next component into slot i, so i steps back to visit it; at 0 it wraps and
    // the loop's ++i brings it back to 0.
    for (size_t i = 0; i < components.size(); ++i)
      if (components[i]["type"] == type) components.erase(i--);
    if (components.size() == before) throw std::runtime_error("the fixture has no " + type + " on \"" + path + "\"");
  }
  std::ofstream(file) << j.dump(1);
}

}  // namespace

fs::path CopyAssetsWithout(const TempDir& dir, const std::string& file, const std::string& path,
                           const std::string& component) {
  const fs::path assets = dir.Path() / "assets";
  fs::copy(engine::Resources::DefaultRoot(), assets, fs::copy_options::recursive);
  Break(assets / file, path, component);
  return assets;
}

}  // namespace testing_support
