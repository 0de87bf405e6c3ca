#include "game/core/GameLanguage.h"

#include "engine/assets/StringTable.h"
#include "engine/core/SystemLanguage.h"

void GameLanguage::Detect() {
  const std::string language = engine::SystemLanguage();
  IsChineseLanguage = language == "ChineseSimplified" || language == "ChineseTraditional" || language == "Chinese";
  LanguageImageID = IsChineseLanguage ? "_cn" : "_en";
  // Every text from here on is in the game's language (English for any but Chinese).
  engine::StringTable::SetLanguage(IsChineseLanguage ? "zh" : "en");
}
