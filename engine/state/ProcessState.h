#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/Screen.h"

namespace engine {

/// What a fresh process of the engine starts with; everything left at its default
/// is how a player's device starts it.
struct ProcessStateOptions {
  /// The assets folder; empty: the program's own (Resources::DefaultRoot).
  std::filesystem::path assetsRoot;
  /// Seeds the engine's random numbers; none: seeded from the device.
  std::optional<std::uint64_t> seed;
  /// "en" or "zh"; empty: the device's language.
  std::string language;
  int screenWidth = Screen::kDefaultWidth;
  int screenHeight = Screen::kDefaultHeight;
  /// Opens the silent audio output; false closes a silent one so that the next sound
  /// opens the real device.
  bool silentAudio = false;
  bool developmentBuild = false;
  /// False when no frame is ever drawn (LooksShown).
  bool looksShown = true;
};

/// Puts every piece of the engine's process-wide state back to how a fresh process has it,
/// with `options` applied: the resource root and its caches (templates, JSON, images, scenes,
/// sound clips), the random seed, the language override and the string table's language, the
/// time, the pointer, the screen size, the main-thread queue, the current progress store (none),
/// the development flag, whether looks are shown, the hook every button click runs, and the audio
/// output. Main thread only.
///
/// Left as they are, on purpose: the GL context and EGL display (owned by the caller), the log
/// sinks, the component registry (registration is idempotent), the fonts (their glyphs do not
/// depend on anything above), the collision layers (loaded by whoever adds the physics), the
/// counters that only make ids unique, and an open audio device of the same kind.
void ResetProcessState(const ProcessStateOptions& options = {});

}  // namespace engine
