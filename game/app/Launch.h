#pragma once

#include "game/app/CommandLine.h"
#include "game/app/GameSession.h"

class Autoplay;

/// The session the command line asks for, its progress store opened in the data folder.
GameSessionOptions SessionOptionsFor(const CommandLine& options);
/// Puts the bot in the scene when the command line asks for autoplay; null otherwise.
Autoplay* AddAutoplay(GameSession& session, const CommandLine& options);
