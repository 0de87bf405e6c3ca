#pragma once

#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "game/host/CommandLine.h"
#include "game/host/Recording.h"

namespace engine {
class Settings;
}

/// The start of a recording of the session `options` make on the store `store` (in
/// `dataDir`) and a screen of `screen` pixels: the game's version, the seed (drawn now and
/// put into `options` when they have none, so the session uses it), the language, the
/// development flag, the store's values, the data folder's files that change the game and the
/// --tuning file.
Recording BeginRecording(CommandLine& options, const engine::Settings& store, const std::filesystem::path& dataDir,
                         glm::ivec2 screen);

/// Makes `folder` (new and empty) the data folder a replay of `recording` plays in: the
/// recorded store and files, nothing of the player's own progress. Sets the seed, the
/// language, the development flag, the data folder and the tuning file in `options`. False with `error` set
/// when the folder cannot be written.
bool PrepareReplay(const Recording& recording, CommandLine& options, const std::filesystem::path& folder,
                   std::string& error);
