#pragma once

#include <string>

#include "game/core/Single.h"

/// The game's language, taken from the device's system language on first use:
/// Chinese for any of the Chinese languages, English for every other one.
class GameLanguage : public SolvForever::Single<GameLanguage> {
 public:
  bool IsChineseLanguage = false;
  /// Suffix of localised sprite paths: "_cn" or "_en".
  std::string LanguageImageID = "_en";

  /// Reads the system language again and puts every text of the game in it.
  void Detect();

 protected:
  GameLanguage() { Detect(); }
  friend class SolvForever::Single<GameLanguage>;
};
