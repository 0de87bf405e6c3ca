#include "engine/ui/Sprite.h"

#include <vector>

#include "engine/assets/Resources.h"

namespace engine {

namespace {
struct Entry {
  std::string path;
  glm::ivec2 size;
};

std::vector<Entry>& Table() {
  static std::vector<Entry> table;
  return table;
}
}  // namespace

Sprite Sprite::Load(std::string_view path) {
  Sprite sprite;
  // Asked of Resources every time (it caches what it read), so a file that
  // went missing with a new assets folder is reported; Resources logs the
  // error line. Only the size is needed here: the pixels are decoded when a
  // renderer first draws the sprite.
  const auto size = Resources::ImageSize(path);
  if (!size) {
    sprite.id_ = kMissing;
    sprite.missingPath_.assign(path);
    return sprite;
  }
  auto& table = Table();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].path == path) {
      table[i].size = {size->first, size->second};
      sprite.id_ = static_cast<int>(i);
      return sprite;
    }
  table.push_back({std::string(path), {size->first, size->second}});
  sprite.id_ = static_cast<int>(table.size() - 1);
  return sprite;
}

const std::string& Sprite::Path() const {
  static const std::string kEmpty;
  if (id_ >= 0) return PathOf(id_);
  return id_ == kMissing ? missingPath_ : kEmpty;
}

const std::string& Sprite::PathOf(int id) { return Table().at(static_cast<size_t>(id)).path; }

glm::ivec2 Sprite::Size() const { return id_ >= 0 ? Table()[static_cast<size_t>(id_)].size : glm::ivec2(0); }

}  // namespace engine
