#pragma once

namespace engine::gl {

/// Which version line the shaders get: desktop GL 3.3 core or GLES 3.0 (phones).
/// Kept apart from the GL entry points so that code choosing a dialect sees no GL header.
enum class Dialect { Desktop, Es };

}  // namespace engine::gl
