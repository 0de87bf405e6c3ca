/*
 * Turns the fields of one JSON object into typed C++ values, throwing AssetError with the file
 * location when a value is malformed. Lookups that deliver a value go through Get, which records
 * the key in read_; the typed Read overloads then check the JSON kind, and the range where numbers
 * are involved, before they assign. CheckAllRead compares the object's keys with that record, so
 * it belongs after the last read. Nested objects get their own reader with its own record, so each
 * needs its own check. The reader refers to the JSON without copying it, so the JSON must outlive
 * it.
 */
#include "engine/assets/FieldReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

using nlohmann::json;

namespace {

// No number of a template means more: the level is about 3 km long, the largest plane 3 km
// wide. A larger one (1e30, a typo of exponents) would only stall or break a run later.
constexpr double kLargestMagnitude = 1e6;

bool IsNumberArray(const json& v, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (const auto& e : v)
    if (!e.is_number()) return false;
  return true;
}

}  // namespace

FieldReader::FieldReader(const json& object, std::string where, std::string objectName)
    : object_(object), where_(std::move(where)), objectName_(std::move(objectName)) {
  if (!object_.is_object()) throw AssetError(where_ + ": expected a JSON object");
}

// Does not record the key: one that is only tested here still counts as unknown in CheckAllRead.
bool FieldReader::Has(std::string_view key) const { return object_.contains(key); }

// Null means the key is absent, and callers then leave their output alone. A key that is present
// is recorded before its type is checked. The pointer leads into object_ and is not a copy.
const json* FieldReader::Get(std::string_view key) {
  auto it = object_.find(key);
  if (it == object_.end()) return nullptr;
  read_.insert(std::string(key));
  return &*it;
}

// With where_ "a.json: /body", key "mass" and object "Crate" the message is: a.json: /body/mass:
// expected a number (object "Crate").
void FieldReader::Fail(std::string_view key, std::string_view expected) const {
  std::string what = where_ + "/" + std::string(key) + ": expected " + std::string(expected);
  if (!objectName_.empty()) what += " (object \"" + objectName_ + "\")";
  throw AssetError(what);
}

void FieldReader::Invalid(std::string_view key, std::string_view why) const {
  std::string what = where_ + "/" + std::string(key) + ": " + std::string(why);
  if (!objectName_.empty()) what += " (object \"" + objectName_ + "\")";
  throw AssetError(what);
}

void FieldReader::Read(std::string_view key, bool& out) {
  if (const json* v = Get(key)) {
    if (!v->is_boolean()) Fail(key, "true or false");
    out = v->get<bool>();
  }
}

void FieldReader::Read(std::string_view key, int& out) {
  if (const json* v = Get(key)) {
    // Tests the stored kind, not the value: 3 passes, but 3.0 is held as floating point and is
    // refused.
    if (!v->is_number_integer()) Fail(key, "an integer");
    // Compared in the JSON's own kind: a cast first would wrap.
    const bool fits = v->is_number_unsigned() ? v->get<std::uint64_t>() <= std::uint64_t(kLargestMagnitude)
                                              : std::llabs(v->get<std::int64_t>()) <= std::int64_t(kLargestMagnitude);
    if (!fits) OutOfRange(key, *v);
    // The limit of a million lies well inside a 32-bit int, so this narrowing cannot lose
    // anything.
    out = v->get<int>();
  }
}

// Callers check that the value is a number first. The limit is tested on the double, before
// narrowing; exactly 1000000 still passes.
float FieldReader::Number(std::string_view key, const json& v) const {
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > kLargestMagnitude) OutOfRange(key, v);
  return static_cast<float>(d);
}

void FieldReader::OutOfRange(std::string_view key, const json& v) const {
  Invalid(key, v.dump() + " is out of range (no field means more than a million either way)");
}

void FieldReader::Read(std::string_view key, float& out) {
  if (const json* v = Get(key)) {
    if (!v->is_number()) Fail(key, "a number");
    out = Number(key, *v);
  }
}

void FieldReader::Read(std::string_view key, std::string& out) {
  if (const json* v = Get(key)) {
    if (!v->is_string()) Fail(key, "a string");
    out = v->get<std::string>();
  }
}

void FieldReader::Read(std::string_view key, glm::vec2& out) {
  if (const json* v = Get(key)) {
    if (!IsNumberArray(*v, 2)) Fail(key, "an array of 2 numbers");
    out = {Number(key, (*v)[0]), Number(key, (*v)[1])};
  }
}

void FieldReader::Read(std::string_view key, glm::vec3& out) {
  if (const json* v = Get(key)) {
    if (!IsNumberArray(*v, 3)) Fail(key, "an array of 3 numbers");
    out = {Number(key, (*v)[0]), Number(key, (*v)[1]), Number(key, (*v)[2])};
  }
}

void FieldReader::Read(std::string_view key, glm::vec4& out) {
  const json* v = Get(key);
  if (!v) return;
  if (v->is_string()) {
    const std::string s = v->get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is tested as well because sscanf ignores trailing text and %02x accepts a single
    // digit. "#ff8000" gives 255, 128, 0 with alpha left at 255, hence about (1, 0.502, 0, 1)
    // after the division.
    bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
              (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
    if (!ok) Fail(key, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
    out = glm::vec4(r, g, b, a) / 255.0f;
    return;
  }
  if (!IsNumberArray(*v, 3) && !IsNumberArray(*v, 4)) Fail(key, "a colour [r, g, b] or [r, g, b, a]");
  for (const json& channel : *v)
    if (!(channel.get<double>() >= 0.0 && channel.get<double>() <= 1.0))
      Invalid(key, channel.dump() + " is out of range (a colour's channels are 0 to 1)");
  out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(),
         v->size() == 4 ? (*v)[3].get<float>() : 1.0f};
}

void FieldReader::Read(std::string_view key, glm::quat& out) {
  const json* v = Get(key);
  if (!v) return;
  if (IsNumberArray(*v, 3)) {
    glm::vec3 r = glm::radians(glm::vec3(Number(key, (*v)[0]), Number(key, (*v)[1]), Number(key, (*v)[2])));
    // The rightmost factor turns a vector first, so the order is z, then x, then y; swapping
    // factors changes the orientation of any asset that uses more than one angle.
    out = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
          glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  } else if (IsNumberArray(*v, 4)) {
    // glm's constructor takes w first while the JSON stores it last, hence index 3 in front.
    const glm::quat q(Number(key, (*v)[3]), Number(key, (*v)[0]), Number(key, (*v)[1]), Number(key, (*v)[2]));
    // A zero quaternion is no rotation at all: normalising it gives NaN.
    if (!(glm::length(q) > 1e-6f)) Invalid(key, "a quaternion of length 0 is no rotation");
    out = glm::normalize(q);
  } else {
    Fail(key, "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
  }
}

void FieldReader::Read(std::string_view key, std::vector<float>& out) {
  if (const json* v = Get(key)) {
    if (!v->is_array()) Fail(key, "an array of numbers");
    // Filled aside and moved at the end, so a bad element throws with the caller's vector
    // untouched.
    std::vector<float> values;
    for (const auto& e : *v) {
      if (!e.is_number()) Fail(key, "an array of numbers");
      values.push_back(Number(key, e));
    }
    out = std::move(values);
  }
}

void FieldReader::Read(std::string_view key, std::vector<std::string>& out) {
  if (const json* v = Get(key)) {
    if (!v->is_array()) Fail(key, "an array of strings");
    std::vector<std::string> values;
    for (const auto& e : *v) {
      if (!e.is_string()) Fail(key, "an array of strings");
      values.push_back(e.get<std::string>());
    }
    out = std::move(values);
  }
}

FieldReader FieldReader::Object(std::string_view key) {
  // Static because the returned reader keeps a reference to it. An absent object thus reads as an
  // empty one, and every nested field keeps its default.
  static const json kEmpty = json::object();
  const json* v = Get(key);
  if (!v) return FieldReader(kEmpty, where_ + "/" + std::string(key), objectName_);
  if (!v->is_object()) Fail(key, "an object");
  return FieldReader(*v, where_ + "/" + std::string(key), objectName_);
}

const json& FieldReader::Raw(std::string_view key) {
  // A default-constructed json is null, so an absent key and an explicit null look alike to the
  // caller.
  static const json kNull;
  const json* v = Get(key);
  return v ? *v : kNull;
}

// Throws at the first key that is neither recorded nor listed in `ignored`, so one call reports
// one unknown field.
void FieldReader::CheckAllRead(std::initializer_list<std::string_view> ignored) const {
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    if (read_.count(it.key())) continue;
    bool skip = false;
    for (auto name : ignored) skip = skip || name == it.key();
    if (!skip) Invalid(it.key(), "unknown field");
  }
}

// Only collects the path; nothing is looked up here, and a duplicate is kept.
void FieldReader::RequireObjectPath(std::string path) { requiredPaths_.push_back(std::move(path)); }

void FieldReader::RequireChildPath(std::string path) { requiredChildPaths_.push_back(std::move(path)); }

}  // namespace engine
