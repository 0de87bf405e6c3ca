// Sounds: Ogg bytes to 16-bit PCM.
#include "engine/assets/AssetError.h"
#include "engine/audio/SoundDecoding.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::DecodeOgg(Bytes(data, size));
  } catch (const engine::AssetError&) {
  }
  return 0;
}
