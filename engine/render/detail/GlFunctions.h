/*
 * Holds the renderer's GL functions as one macro list of pointer type and name pairs, and expands
 * it into a null function pointer for each entry. Code elsewhere, such as the vertex layout
 * helpers, calls GL through these pointers with the gl:: prefix. LoadFunctions therefore has to
 * succeed, with a context current, before anything that creates or uses GL objects is constructed.
 * The pointers are shared by the whole program and not kept per context. A further GL function
 * needs one more entry in the list, and its declaration follows from that.
 */
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2 is GLES 3.0
#else
#include <GL/glcorearb.h>
#endif

#include "engine/render/GlDialect.h"

namespace engine::gl {

// The GL entry points the renderer uses, loaded at run time from whichever
// context was made (SDL's window or EGL surfaceless). Nothing links libGL: on
// glvnd the pointers dispatch to the current context, and a phone build loads
// the same names from its GLES driver. Everything here is in GLES 3.0 too.
#define SLABWAY_GL_FUNCTIONS(X)                                                \
  X(PFNGLGETSTRINGPROC, glGetString)                                           \
  X(PFNGLGETERRORPROC, glGetError)                                             \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                       \
  X(PFNGLENABLEPROC, glEnable)                                                 \
  X(PFNGLDISABLEPROC, glDisable)                                               \
  X(PFNGLBLENDFUNCPROC, glBlendFunc)                                           \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                           \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                                           \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                           \
  X(PFNGLCULLFACEPROC, glCullFace)                                             \
  X(PFNGLFRONTFACEPROC, glFrontFace)                                           \
  X(PFNGLVIEWPORTPROC, glViewport)                                             \
  X(PFNGLCLEARCOLORPROC, glClearColor)                                         \
  X(PFNGLCLEARPROC, glClear)                                                   \
  X(PFNGLFINISHPROC, glFinish)                                                 \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                       \
  X(PFNGLREADPIXELSPROC, glReadPixels)                                         \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                     \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                                     \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                                   \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                       \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                             \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                                     \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                   \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                                     \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                       \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                     \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                           \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                   \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                         \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                         \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                           \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                                           \
  X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                         \
  X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                         \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                             \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                               \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                         \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                               \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                                         \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                   \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                                         \
  X(PFNGLBUFFERDATAPROC, glBufferData)                                         \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                   \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                       \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)               \
  X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                       \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                   \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                         \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                                       \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                 \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                                       \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                   \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                         \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                   \
  X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                 \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                               \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                         \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                               \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)               \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                 \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                             \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                       \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                             \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)

// Turns one list entry into a variable: X(PFNGLENABLEPROC, glEnable) becomes inline
// PFNGLENABLEPROC glEnable = nullptr. The inline matters because many source files include this
// header: they all share one pointer, so filling it once serves every caller, where a static
// variable would give each source file its own copy that stays null. The semicolon belongs to the
// macro, since the list puts nothing between its entries. Starting from nullptr is constant
// initialisation, so the pointers are already null before any constructor of a global object runs,
// and a call made before loading goes through a null pointer.
#define SLABWAY_GL_DECLARE(type, name) inline type name = nullptr;
// Expanded inside engine::gl, so these variables can have the same names as functions a platform
// GL header declares at global scope without clashing with them. Outside this namespace the prefix
// is thus part of the meaning: gl::glEnable is the loaded pointer, while a bare glEnable would
// look for the platform's own function. Only the small declaring macro is undefined afterwards.
// The list itself stays defined, so other code can expand it again with a different X, for
// instance to visit each pointer together with its name, and cannot drift from the declarations
// made here.
SLABWAY_GL_FUNCTIONS(SLABWAY_GL_DECLARE)
#undef SLABWAY_GL_DECLARE

/// Returns an entry point by name for the current context (SDL_GL_GetProcAddress, eglGetProcAddress).
using ProcLoader = void* (*)(const char* name);

/// Fills every pointer above. False, with the first missing name in `missing`, when the driver lacks one.
bool LoadFunctions(ProcLoader loader, const char*& missing);

}  // namespace engine::gl
