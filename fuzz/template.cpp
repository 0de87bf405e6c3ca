// The template loader: JSON text to a template, with every component's fields read.
#include "engine/assets/AssetError.h"
#include "engine/assets/Resources.h"
#include "fuzz/FuzzTarget.h"
#include "game/host/GameComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    QuietLog();
    // Templates that include others find them in the game's assets, the default root.
    RegisterAllComponents();
    return true;
  }();
  (void)ready;
  try {
    engine::Resources::TemplateFromText(Bytes(data, size), "Fuzz/Input.json");
  } catch (const engine::AssetError&) {
    // A broken template is an error the loader reports; anything else escapes and is found.
  }
  return 0;
}
