#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// The texts the game shows, in every language it speaks: the data asset
/// "Data/Strings", an object of keys, each with its text per language code:
/// {"strings": {"main.play": {"en": "PLAY", "zh": "开始"}}}. Templates name a
/// key instead of a text (a TextLabel's "key"); code asks for one by key.
/// Main thread only.
class StringTable {
 public:
  static constexpr const char* kPath = "Data/Strings";
  static constexpr const char* kFallbackLanguage = "en";

  /// The language texts are given in from now on ("en", "zh"); English until set.
  static void SetLanguage(std::string code);
  static const std::string& Language();

  /// Empty when the table can be read; else why not, starting with its file's name, for an
  /// error about the table rather than about each key asked for.
  static std::string Problem();
  /// True when the table has the key (in English at least).
  static bool Has(std::string_view key);
  /// The key's text in the current language, or in English where that
  /// language has none; the key itself, with an error line, when the table
  /// has no such key.
  static std::string Get(std::string_view key);
  /// Get, with "{0}", "{1}", … replaced by the arguments in that order.
  static std::string Format(std::string_view key, std::initializer_list<std::string_view> arguments);
};

}  // namespace engine
