/*
 * Reports the pieces a template lacks, one error line each, and remembers in one file-wide flag
 * whether a required piece was among them. The lookups and both Missing calls end in Report, which
 * sets the flag unless the piece is optional; it then stays set until Reset.
 */
#include "game/core/AssetCheck.h"

#include "engine/core/Log.h"

namespace {
bool broken = false;
}  // namespace

void AssetCheck::Missing(std::string_view file, std::string_view what) { Report(file, what, false); }

void AssetCheck::MissingOptional(std::string_view file, std::string_view what) { Report(file, what, true); }

void AssetCheck::NotLoaded() { broken = true; }

bool AssetCheck::Broken() { return broken; }

void AssetCheck::Reset() { broken = false; }

engine::Transform* AssetCheck::FindObject(engine::Transform& root, std::string_view path, std::string_view file,
                                          bool optional) {
  engine::Transform* node = root.Find(path);
  if (!node) Report(file, Describe(path, false, {}), optional);
  return node;
}

// For the path "Icon" this gives: the object "Icon" is missing. If the object was found without
// the component, it names the type instead.
std::string AssetCheck::Describe(std::string_view path, bool found, std::string_view type) {
  std::string where = "the root";
  if (!path.empty()) {
    where.assign(1, '"');
    where.append(path).push_back('"');
  }
  if (!found) return "the object " + where + " is missing";
  return where.append(" has no ").append(type);
}

void AssetCheck::Report(std::string_view file, std::string_view what, bool optional) {
  engine::Log::Error(std::string(file) + ": " + std::string(what) + "; fix the template");
  if (!optional) broken = true;
}
