// Sprites: PNG bytes to RGBA pixels.
#include "engine/assets/AssetError.h"
#include "engine/assets/ImageData.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::DecodePng(Bytes(data, size));
  } catch (const engine::AssetError&) {
  }
  return 0;
}
