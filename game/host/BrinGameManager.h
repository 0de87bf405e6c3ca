#pragma once

#include <memory>
#include <string>

#include "game/core/GameLanguage.h"
#include "game/core/Single.h"
#include "game/services/AdTables.h"

/// Brings up every subsystem of the game in its fixed order. Building it reads
/// the game-wide configuration afresh: the language (GameLanguage, on the floor
/// every folder stands on) and the ad tables (AdTables, beside the services that
/// use them). Its fields are those objects' fields, and it takes them down with it.
class BrinGameManager : public SolvForever::Single<BrinGameManager> {
 public:
  bool& IsChineseLanguage;
  /// Suffix of localised sprite paths: "_cn" or "_en".
  std::string& LanguageImageID;

  /// The ad placements, read at start-up; the ads controller builds its waterfalls from them.
  std::unique_ptr<::AdsData>& AdsData;
  /// The interstitial probability table in force; null when the asset is missing or broken.
  std::unique_ptr<::AdvertisementData>& AdvertisementData;

  ~BrinGameManager();

  /// The start-up sequence; runs once per launch, from Entry.
  void Init();
  /// Creates and sizes the banner placeholder and hands it to the ads controller.
  void AdsInit();

 protected:
  BrinGameManager();
  /// The ad tables loaded again from their assets, as every new manager has them.
  static AdTables& FreshAdTables();
  friend class SolvForever::Single<BrinGameManager>;
};

/// Nothing in the game uses it; kept as part of the game's public surface.
class SelfTools {
 public:
  SelfTools() = default;
};
