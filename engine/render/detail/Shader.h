#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/render/ShaderError.h"
#include "engine/render/detail/GlFunctions.h"

namespace engine {

/// One GL program. Sources are written once in the GLES 3.0 subset without a
/// version line; the line for the context's dialect is put in front. Needs a
/// current context for its whole life.
class Shader {
 public:
  /// Throws ShaderError naming `name` and the stage, with the compile or link log.
  Shader(std::string_view name, gl::Dialect dialect, std::string_view vertexSource, std::string_view fragmentSource);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  void Use() const;
  /// -1 when the program has no such active uniform (GL ignores writes to -1).
  GLint Uniform(const char* name) const;
  GLuint Id() const { return program_; }

 private:
  GLuint program_ = 0;
};

}  // namespace engine
