#pragma once

#include <string>

#include "engine/assets/ImageData.h"

namespace engine {

/// Writes an RGBA image as a PNG. False, with the reason in `error`, when the file cannot be written.
bool WritePng(const ImageData& image, const std::string& file, std::string& error);

}  // namespace engine
