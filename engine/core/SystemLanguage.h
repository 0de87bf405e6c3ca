#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The device's language as the engine names it: "English", "ChineseSimplified",
/// "ChineseTraditional", "Chinese", "Japanese", … ("Unknown" when it cannot tell).
/// The first of the system's preferred languages (SDL's preferred locales),
/// else the process locale (LC_ALL, LC_MESSAGES, LANG), unless overridden.
std::string SystemLanguage();
/// Forces the language (the binary's --lang, and tests); empty restores the device's.
void OverrideSystemLanguage(std::string name);
/// Maps a locale tag ("zh_TW.UTF-8", "zh-Hans", "ja_JP") to the engine's name.
std::string LanguageFromLocale(std::string_view locale);

}  // namespace engine
