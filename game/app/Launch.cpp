/*
 * Turns parsed command-line options into a session's settings and, on request, adds the bot that
 * plays by itself.
 */
#include "game/app/Launch.h"

#include <filesystem>

#include "engine/core/SceneObject.h"
#include "game/app/Autoplay.h"

GameSessionOptions SessionOptionsFor(const CommandLine& options) {
  GameSessionOptions session;
  session.assetsDir = options.assetsDir;
  session.seed = options.seed;
  session.language = options.language;
  session.silentAudio = options.mute;
  session.settings = engine::Settings::Open(options.dataDir.empty() ? engine::Settings::DefaultDataDir()
                                                                    : std::filesystem::path(options.dataDir));
  return session;
}

Autoplay* AddAutoplay(GameSession& session, const CommandLine& options) {
  if (!options.autoplay) return nullptr;
  // The new object holds the component, so the returned pointer is borrowed and good only while
  // that object lives.
  auto& bot = session.Scene().CreateObject("Autoplay").AddComponent<Autoplay>();
  bot.runsWanted = options.runs;
  return &bot;
}
