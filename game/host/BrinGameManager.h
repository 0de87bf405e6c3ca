#pragma once

#include <memory>
#include <string>

#include "game/services/AdsData.h"
#include "game/services/AdvertisementData.h"
#include "game/core/Single.h"

/// Brings up every subsystem of the game in its fixed order and holds the
/// game-wide configuration (language, ad tables).
class BrinGameManager : public SolvForever::Single<BrinGameManager> {
 public:
  bool IsChineseLanguage = false;
  /// Suffix of localised sprite paths: "_cn" or "_en".
  std::string LanguageImageID = "_en";

  /// The ad placements, read at start-up; the ads controller builds its waterfalls from them.
  std::unique_ptr<::AdsData> AdsData;
  /// The interstitial probability table in force, loaded from the data asset "AdvertisementData";
  /// null when the asset is missing or broken. Remote configuration replaces its table.
  std::unique_ptr<::AdvertisementData> AdvertisementData;

  /// The start-up sequence; runs once per launch, from Entry.
  void Init();
  /// Creates and sizes the banner placeholder and hands it to the ads controller.
  void AdsInit();
  /// The placeholder's height in UI units for a screen `screenHeight` pixels high.
  static float BannerHeight(int screenHeight);

 protected:
  BrinGameManager();
  friend class SolvForever::Single<BrinGameManager>;
};

/// Nothing in the game uses it; kept as part of the game's public surface.
class SelfTools {
 public:
  SelfTools() = default;
};
