/*
 * Looks up the game's texts by key, first in the current language and then in English. Each lookup
 * asks Resources for the table again, so the language code is the only state kept here, and texts
 * are handed out as copies. Format works on what Get returns.
 */
#include "engine/assets/StringTable.h"

#include <utility>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string& CurrentLanguage() {
  static std::string language = StringTable::kFallbackLanguage;
  return language;
}

// The entry of `key`; null when the table or the key is missing.
const nlohmann::json* Entry(std::string_view key) {
  const nlohmann::json* table = Resources::LoadJson(StringTable::kPath);
  if (!table || !table->is_object()) return nullptr;
  const auto strings = table->find("strings");
  if (strings == table->end() || !strings->is_object()) return nullptr;
  const auto entry = strings->find(key);
  return entry == strings->end() || !entry->is_object() ? nullptr : &*entry;
}

// Points into the cached JSON, so the result holds only until Resources drops the table. An empty
// string still counts as a text.
const std::string* Text(const nlohmann::json& entry, const std::string& language) {
  const auto text = entry.find(language);
  return text != entry.end() && text->is_string() ? text->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

void StringTable::SetLanguage(std::string code) { CurrentLanguage() = std::move(code); }

const std::string& StringTable::Language() { return CurrentLanguage(); }

std::string StringTable::Problem() {
  const std::string file = std::string(kPath) + ".json";
  const nlohmann::json* table = Resources::LoadJson(kPath);
  if (!table) return file + ": cannot be read";  // the line saying why is out already
  // The const operator[] needs a key that exists, so contains comes first.
  if (!table->is_object() || !table->contains("strings") || !(*table)["strings"].is_object())
    return file + ": expected {\"strings\": {key: {language: text}}}";
  return {};
}

// Ignores the current language: a key with only a "zh" text gives false, though Get finds it while
// the language is "zh".
bool StringTable::Has(std::string_view key) {
  const nlohmann::json* entry = Entry(key);
  return entry && Text(*entry, kFallbackLanguage);
}

std::string StringTable::Get(std::string_view key) {
  if (const nlohmann::json* entry = Entry(key)) {
    if (const std::string* text = Text(*entry, CurrentLanguage())) return *text;
    if (const std::string* text = Text(*entry, kFallbackLanguage)) return *text;
  }
  Log::Error("strings: no text for \"" + std::string(key) + "\" in " + kPath + ".json");
  return std::string(key);
}

// One pass from left to right, so braces inside an argument are not replaced again. With "3" and
// "10", "{0} of {1} {2}" becomes "3 of 10 {2}".
std::string StringTable::Format(std::string_view key, std::initializer_list<std::string_view> arguments) {
  const std::string text = Get(key);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "{N}" with N a digit that names an argument; anything else stays as it is.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9') {
      const size_t index = static_cast<size_t>(text[i + 1] - '0');
      if (index < arguments.size()) {
        out.append(*(arguments.begin() + index));
        // Together with the loop's ++i this passes all three characters of the placeholder.
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace engine
