#pragma once

#include <filesystem>

#include "game/app/CommandLine.h"
#include "game/app/GameSession.h"

class Autoplay;

/// Where the command line keeps the player's progress: --data-dir, else the device's default.
std::filesystem::path DataFolderFor(const CommandLine& options);
/// The session the command line asks for: its progress store, the local ad network with
/// that folder's settings (its fills repeat with --seed), the ad SDK key and the development flag.
GameSessionOptions SessionOptionsFor(const CommandLine& options);
/// Puts the bot in the scene when the command line asks for autoplay; null otherwise.
Autoplay* AddAutoplay(GameSession& session, const CommandLine& options);
