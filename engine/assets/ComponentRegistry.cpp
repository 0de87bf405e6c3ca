/*
 * Maps component names to their loaders; registering a name again replaces the earlier loader.
 */
#include "engine/assets/ComponentRegistry.h"

#include <map>

namespace engine {
namespace {
// Built on first use, so it is ready however early a registration comes.
std::map<std::string, ComponentLoader, std::less<>>& Loaders() {
  static std::map<std::string, ComponentLoader, std::less<>> loaders;
  return loaders;
}
}  // namespace

void ComponentRegistry::Register(std::string name, ComponentLoader loader) {
  Loaders()[std::move(name)] = std::move(loader);
}

const ComponentLoader* ComponentRegistry::Find(std::string_view name) {
  auto& loaders = Loaders();
  auto it = loaders.find(name);
  return it == loaders.end() ? nullptr : &it->second;
}

}  // namespace engine
