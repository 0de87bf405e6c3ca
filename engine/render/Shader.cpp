/*
 * Builds a GL program from a vertex and a fragment source, putting the dialect's version line in
 * front of each. Failures throw ShaderError with the driver's log, after the GL objects made so
 * far are deleted.
 */
#include "engine/render/detail/Shader.h"

#include <array>

namespace engine {

using namespace gl;

namespace {

std::string_view VersionLine(Dialect dialect) {
  // Phones want explicit precision; desktop GLSL accepts and ignores it.
  return dialect == Dialect::Es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                : "#version 330 core\n";
}

GLuint Compile(std::string_view name, Dialect dialect, GLenum stage, std::string_view source) {
  GLuint shader = glCreateShader(stage);
  const std::string_view version = VersionLine(dialect);
  // Two pieces spare a joined copy. Their lengths are passed along because a string_view need not
  // end in a null character.
  std::array<const GLchar*, 2> parts{version.data(), source.data()};
  std::array<GLint, 2> lengths{static_cast<GLint>(version.size()), static_cast<GLint>(source.size())};
  glShaderSource(shader, 2, parts.data(), lengths.data());
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one character, so the driver has a buffer to write to even when it reports no log.
  std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  glDeleteShader(shader);
  throw ShaderError("render: shader \"" + std::string(name) + "\" (" +
                    (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") failed to compile:\n" + log.c_str());
}

}  // namespace

Shader::Shader(std::string_view name, Dialect dialect, std::string_view vertexSource, std::string_view fragmentSource) {
  GLuint vertex = Compile(name, dialect, GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = 0;
  try {
    fragment = Compile(name, dialect, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the vertex shader must be released
    // here.
    glDeleteShader(vertex);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // GL only marks attached shaders for deletion and frees them along with the program, so this
  // holds whether or not linking succeeded.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return;
  GLint length = 0;
  glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program_, static_cast<GLsizei>(log.size()), nullptr, log.data());
  // Deleted by hand for the same reason as the vertex shader above.
  glDeleteProgram(program_);
  program_ = 0;
  throw ShaderError("render: shader \"" + std::string(name) + "\" failed to link:\n" + log.c_str());
}

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

void Shader::Use() const { glUseProgram(program_); }

// Gives -1 for a name that is not an active uniform, including one the driver dropped as unused.
GLint Shader::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

}  // namespace engine
