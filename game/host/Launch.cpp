/*
 * Turns a parsed command line into what a session needs: the data folder, the session's options
 * and, on request, the playing bot. The store, the ad network's settings and the SDK key all come
 * from the one folder DataFolderFor picks. AddAutoplay works on a session already built, since it
 * puts an object in its scene.
 */
#include "game/host/Launch.h"

#include <random>

#include "engine/core/SceneObject.h"
#include "game/host/Autoplay.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/adsdk/SdkKey.h"

std::filesystem::path DataFolderFor(const CommandLine& options) {
  return options.dataDir.empty() ? engine::Settings::DefaultDataDir() : std::filesystem::path(options.dataDir);
}

// Screen size and looksShown are not set here and keep their defaults unless the caller changes
// them.
GameSessionOptions SessionOptionsFor(const CommandLine& options, std::unique_ptr<engine::Settings> settings) {
  const std::filesystem::path dataDir = DataFolderFor(options);
  GameSessionOptions session;
  session.assetsDir = options.assetsDir;
  session.seed = options.seed;
  session.language = options.language;
  // Headless and screenshot runs are never heard: they open no sound device and decode no sound.
  session.silentAudio = options.mute || options.headless || !options.screenshot.empty();
  session.settings = settings ? std::move(settings) : engine::Settings::Open(dataDir);
  session.ads = std::make_unique<platform::adsdk::LocalAdNetwork>(
      platform::adsdk::LocalNetworkSettings::Load(dataDir / platform::adsdk::LocalNetworkSettings::kFileName),
      options.seed ? *options.seed : std::random_device{}());
  session.adSdkKey = platform::adsdk::ReadSdkKey(dataDir);
  session.developmentBuild = options.dev;
  session.tuningFile = options.tuning;
  return session;
}

Autoplay* AddAutoplay(GameSession& session, const CommandLine& options) {
  if (!options.autoplay) return nullptr;
  auto& bot = session.Scene().CreateObject("Autoplay").AddComponent<Autoplay>();
  bot.runsWanted = options.runs;
  bot.missShare = options.botMisses;
  bot.watchesAds = !options.botNoAds;
  // Any text other than "never" or "zigzag", an empty one included, steers for the better gate.
  bot.steering = options.botSteers == "never"    ? Autoplay::Steering::Never
                 : options.botSteers == "zigzag" ? Autoplay::Steering::ZigZag
                                                 : Autoplay::Steering::BetterGate;
  // Without a seed the bot's misses start from 0, while the ad network above draws from the
  // device.
  bot.SeedMisses(options.seed ? *options.seed : 0);
  return &bot;
}
