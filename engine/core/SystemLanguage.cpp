/*
 * Works out the name of the player's language. A forced name is returned as it is; otherwise the
 * first locale SDL reports is tried, then the locale environment variables, with English when none
 * holds a usable value. A tag found either way goes through the same mapping, which brings it to
 * lower case with underscores before comparing.
 */
#include "engine/core/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include <SDL.h>

namespace engine {
namespace {
std::string gOverride;

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char may hold, hence the unsigned char
  // parameter.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  std::replace(out.begin(), out.end(), '-', '_');
  return out;
}
}  // namespace

std::string LanguageFromLocale(std::string_view locale) {
  // Cuts off encoding and modifier, so "zh_TW.UTF-8" becomes "zh_tw"; with neither present,
  // find_first_of gives npos and the whole tag stays.
  const std::string tag = Lower(locale.substr(0, locale.find_first_of(".@")));
  const std::string lang = tag.substr(0, tag.find('_'));
  if (lang == "zh") {
    const bool traditional = tag.find("hant") != std::string::npos || tag.find("_tw") != std::string::npos ||
                             tag.find("_hk") != std::string::npos || tag.find("_mo") != std::string::npos;
    const bool simplified = tag.find("hans") != std::string::npos || tag.find("_cn") != std::string::npos ||
                            tag.find("_sg") != std::string::npos;
    // A bare "zh" names neither script nor region, so it stays plain "Chinese".
    return traditional ? "ChineseTraditional" : simplified ? "ChineseSimplified" : "Chinese";
  }
  static const std::pair<const char*, const char*> kNames[] = {
      {"en", "English"},    {"ja", "Japanese"}, {"ko", "Korean"},     {"fr", "French"},  {"de", "German"},
      {"es", "Spanish"},    {"it", "Italian"},  {"pt", "Portuguese"}, {"ru", "Russian"}, {"ar", "Arabic"},
      {"nl", "Dutch"},      {"pl", "Polish"},   {"tr", "Turkish"},    {"th", "Thai"},    {"vi", "Vietnamese"},
      {"id", "Indonesian"}, {"sv", "Swedish"},  {"uk", "Ukrainian"},  {"cs", "Czech"},   {"el", "Greek"}};
  for (const auto& [code, name] : kNames)
    if (lang == code) return name;
  return "Unknown";
}

std::string SystemLanguage() {
  if (!gOverride.empty()) return gOverride;
  // The player's preferred languages as the system keeps them (a phone's
  // settings, the desktop's); SDL may be asked before it is initialised.
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string tag;
    if (locales[0].language) {
      tag = locales[0].language;
      if (locales[0].country) tag += std::string("_") + locales[0].country;
    }
    // The caller must free SDL's list; tag holds copies of its strings, so it stays valid
    // afterwards.
    SDL_free(locales);
    if (!tag.empty() && tag != "C" && tag != "POSIX") return LanguageFromLocale(tag);
  }
  // In POSIX order of precedence; an unset, empty, "C" or "POSIX" value passes the turn to the
  // next.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX")
      return LanguageFromLocale(value);
  }
  return "English";
}

void OverrideSystemLanguage(std::string name) { gOverride = std::move(name); }

}  // namespace engine
