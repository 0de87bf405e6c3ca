#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetError.h"

namespace engine {

/// Reads the fields of one JSON object at load time. A missing key keeps the
/// caller's default; a key of the wrong type, or a number no field can mean
/// (beyond a million either way, a colour channel outside 0..1, a zero
/// quaternion), throws AssetError naming the file and JSON location. Keys
/// nobody read are reported by CheckAllRead.
class FieldReader {
 public:
  /// `where` is "file: /json/pointer" of the object, used in every error.
  FieldReader(const nlohmann::json& object, std::string where, std::string objectName = {});

  bool Has(std::string_view key) const;
  void Read(std::string_view key, bool& out);
  void Read(std::string_view key, int& out);
  void Read(std::string_view key, float& out);
  void Read(std::string_view key, std::string& out);
  void Read(std::string_view key, glm::vec2& out);
  void Read(std::string_view key, glm::vec3& out);
  /// Colours: [r, g, b] or [r, g, b, a], each 0..1, or "#rrggbb" / "#rrggbbaa".
  void Read(std::string_view key, glm::vec4& out);
  /// Euler angles in degrees [x, y, z] (applied z, x, y), or a quaternion [x, y, z, w].
  void Read(std::string_view key, glm::quat& out);
  void Read(std::string_view key, std::vector<float>& out);
  void Read(std::string_view key, std::vector<std::string>& out);

  /// One of the named values, e.g. ReadEnum("shape", s, {{"box", Box}, {"sphere", Sphere}}).
  template <class E>
  void ReadEnum(std::string_view key, E& out, std::initializer_list<std::pair<const char*, E>> names) {
    if (!Has(key)) return;
    std::string text;
    Read(key, text);
    std::string options;
    for (const auto& [name, value] : names) {
      if (text == name) {
        out = value;
        return;
      }
      options += options.empty() ? name : std::string(", ") + name;
    }
    Fail(key, "one of " + options + " (got \"" + text + "\")");
  }

  /// A nested object: its own reader, with its location.
  FieldReader Object(std::string_view key);
  /// The raw value (marks the key read); null json when absent.
  const nlohmann::json& Raw(std::string_view key);
  /// A number of a raw value under `key` as a float, checked as Read checks numbers.
  float Number(std::string_view key, const nlohmann::json& v) const;

  /// Throws AssetError: "<where>/<key>: expected <what>".
  [[noreturn]] void Fail(std::string_view key, std::string_view expected) const;
  /// Throws AssetError for a value that is well-typed but not allowed.
  [[noreturn]] void Invalid(std::string_view key, std::string_view why) const;
  /// Throws when a key was given that no Read/Has looked at (a typo in an asset).
  void CheckAllRead(std::initializer_list<std::string_view> ignored = {}) const;

  const std::string& Where() const { return where_; }
  const std::string& ObjectName() const { return objectName_; }

  /// Paths (from the template's root, names joined by '/') that must exist in
  /// the same template; the template loader checks them once the tree is read.
  void RequireObjectPath(std::string path);
  const std::vector<std::string>& RequiredPaths() const { return requiredPaths_; }
  /// As RequireObjectPath, for a path from the object that carries the component.
  void RequireChildPath(std::string path);
  const std::vector<std::string>& RequiredChildPaths() const { return requiredChildPaths_; }

 private:
  const nlohmann::json* Get(std::string_view key);
  [[noreturn]] void OutOfRange(std::string_view key, const nlohmann::json& v) const;

  const nlohmann::json& object_;
  std::string where_;
  std::string objectName_;
  std::set<std::string, std::less<>> read_;
  std::vector<std::string> requiredPaths_;
  std::vector<std::string> requiredChildPaths_;
};

}  // namespace engine
