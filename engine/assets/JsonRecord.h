#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// A JSON value that does not fit the record it should fill.
class RecordError : public std::runtime_error {
 public:
  explicit RecordError(const std::string& message) : std::runtime_error(message) {}
};

/// One field of a record: its JSON key and the member it fills.
template <class Record, class Value>
struct RecordField {
  const char* key;
  Value Record::*member;
};

template <class Record, class Value>
constexpr RecordField<Record, Value> Field(const char* key, Value Record::*member) {
  return {key, member};
}

namespace detail {
template <class Value>
void ReadValue(const nlohmann::json& v, Value& out, std::string_view key) {
  try {
    if constexpr (std::is_same_v<Value, std::string>) {
      if (!v.is_string()) throw RecordError("\"" + std::string(key) + "\": expected a string");
    } else if constexpr (std::is_same_v<Value, bool>) {
      if (!v.is_boolean()) throw RecordError("\"" + std::string(key) + "\": expected true or false");
    } else if constexpr (std::is_integral_v<Value>) {
      if (!v.is_number_integer()) throw RecordError("\"" + std::string(key) + "\": expected an integer");
      // Compared in the JSON's own kind: a cast first would wrap or be undefined.
      const bool fits = v.is_number_unsigned()
                            ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<Value>::max())
                            : v.get<std::int64_t>() >= std::int64_t(std::numeric_limits<Value>::min()) &&
                                  v.get<std::int64_t>() <= std::int64_t(std::numeric_limits<Value>::max());
      if (!fits) throw RecordError("\"" + std::string(key) + "\": " + v.dump() + " is out of range");
    } else if constexpr (std::is_floating_point_v<Value>) {
      if (!v.is_number()) throw RecordError("\"" + std::string(key) + "\": expected a number");
      const double d = v.get<double>();
      if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<Value>::max()))
        throw RecordError("\"" + std::string(key) + "\": " + v.dump() + " is out of range");
    }
    out = v.get<Value>();
  } catch (const nlohmann::json::exception& e) {
    throw RecordError("\"" + std::string(key) + "\": " + e.what());
  }
}
}  // namespace detail

/// Fills `out` from the keys of a JSON object: each key matched to a field;
/// a missing key keeps the field's value; a wrong type throws RecordError.
/// Usage: ReadRecord(json, row, Field("ad_id", &AdsIDJson::ad_id), …).
template <class Record, class... Fields>
void ReadRecord(const nlohmann::json& object, Record& out, const Fields&... fields) {
  if (!object.is_object()) throw RecordError("expected a JSON object");
  auto one = [&](const auto& field) {
    auto it = object.find(field.key);
    if (it != object.end()) detail::ReadValue(*it, out.*(field.member), field.key);
  };
  (one(fields), ...);
}

/// Parses JSON text; any error, syntax or a number too large for a double (1e400), throws
/// RecordError("invalid JSON: …").
inline nlohmann::json ParseRecordJson(std::string_view text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw RecordError(std::string("invalid JSON: ") + e.what());
  }
}

/// Parses `text` as a JSON array of records. Invalid JSON or a bad row throws RecordError.
template <class Record, class... Fields>
std::vector<Record> ReadRecordArray(std::string_view text, const Fields&... fields) {
  const nlohmann::json array = ParseRecordJson(text);
  if (!array.is_array()) throw RecordError("expected a JSON array");
  std::vector<Record> rows;
  rows.reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i) {
    Record row{};
    try {
      ReadRecord(array[i], row, fields...);
    } catch (const RecordError& e) {
      throw RecordError("row " + std::to_string(i) + ": " + e.what());
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace engine
