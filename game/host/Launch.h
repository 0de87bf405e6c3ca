#pragma once

#include <filesystem>
#include <memory>

#include "game/host/CommandLine.h"
#include "game/host/GameSession.h"

class Autoplay;

/// Where the command line keeps the player's progress: --data-dir, else the device's default.
std::filesystem::path DataFolderFor(const CommandLine& options);
/// The session the command line asks for: the progress store `settings` (opened on
/// DataFolderFor; null: it is opened here), the local ad network with that folder's settings
/// (its fills repeat with --seed), the ad SDK key and the development flag.
GameSessionOptions SessionOptionsFor(const CommandLine& options, std::unique_ptr<engine::Settings> settings = nullptr);
/// Puts the bot in the scene when the command line asks for autoplay; null otherwise.
Autoplay* AddAutoplay(GameSession& session, const CommandLine& options);
