/*
 * Fills the GL function pointers through the caller's loader, trying every one but reporting only
 * the first name missing.
 */
#include "engine/render/detail/GlFunctions.h"

namespace engine::gl {

bool LoadFunctions(ProcLoader loader, const char*& missing) {
  missing = nullptr;
#define SLABWAY_GL_LOAD(type, name)             \
  name = reinterpret_cast<type>(loader(#name)); \
  if (!name && !missing) missing = #name;
  SLABWAY_GL_FUNCTIONS(SLABWAY_GL_LOAD)
#undef SLABWAY_GL_LOAD
  return missing == nullptr;
}

}  // namespace engine::gl
