/*
 * Sets up an OpenGL context through EGL without a window, draws into a multisampled framebuffer
 * and reads the picture back as an image. The constructor goes from display to context to GL
 * functions to framebuffers, each step needing the one before, and throws ContextError where one
 * fails. ReadPixels copies the frame into a second, single-sampled framebuffer first. The EGL
 * display is shared by all contexts in the process, while the rest belongs to the object and goes
 * in Release.
 */
#include "engine/render/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>

#include "engine/render/ContextError.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/GlFunctions.h"

namespace engine {

using namespace gl;

namespace {

std::string EglError(const char* step) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string("offscreen rendering needs EGL with Mesa's surfaceless platform and OpenGL 3.3 (") + step +
         " failed, EGL error " + code + "); install libegl1-mesa-dev and libgl1-mesa-dri (scripts/deps.sh)";
}

void* LoadEgl(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// The display is initialised once and never terminated: terminating unloads
// the driver, which the next context would only load again (and leak checkers
// could no longer name the driver's own allocations).
EGLDisplay Display() {
  // Set only after eglInitialize has succeeded, so a failed attempt is tried again by the next
  // context.
  static EGLDisplay initialised = EGL_NO_DISPLAY;
  if (initialised != EGL_NO_DISPLAY) return initialised;
#ifdef __EMSCRIPTEN__
  throw ContextError("no offscreen GL context in a web page: the page draws into its canvas");
#else
  EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) throw ContextError(EglError("eglGetPlatformDisplay"));
  if (!eglInitialize(display, nullptr, nullptr)) throw ContextError(EglError("eglInitialize"));
  initialised = display;
  return display;
#endif
}

}  // namespace

OffscreenContext::OffscreenContext(int width, int height) : width_(width), height_(height) {
  EGLDisplay display = Display();
  auto fail = [&](const char* step) { throw ContextError(EglError(step)); };
  // EGL starts out with OpenGL ES as its current API, so desktop GL has to be chosen before the
  // context is created.
  if (!eglBindAPI(EGL_OPENGL_API)) fail("eglBindAPI");
  const EGLint attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // No config and no surface: the context draws only into framebuffers of its own.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) fail("eglCreateContext");
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    fail("eglMakeCurrent");
  }
  display_ = display;
  context_ = context;
  const char* missing = nullptr;
  // GL entry points are looked up with the context already current. If one is missing, Release
  // can't be used, since it calls GL itself, and a throwing constructor runs no destructor, so the
  // context is taken down by hand.
  if (!LoadFunctions(LoadEgl, missing)) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    throw ContextError(std::string("the GL driver lacks ") + missing + "; OpenGL 3.3 is needed");
  }

  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  // Colour and depth need the same sample count, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // The check looks at the framebuffer bound now, so it must come before resolved_ is bound.
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  glGenFramebuffers(1, &resolved_);
  glGenRenderbuffers(1, &resolvedColour_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolvedColour_);
  // Zero samples makes plain storage, in the same format and size as colour_, which a multisample
  // resolve asks for.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColour_);
  const bool resolvedComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete || !resolvedComplete) {
    Release();
    throw ContextError("the GL driver cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                       " multisampled framebuffer");
  }
  // Setting up resolved_ left it bound; drawing has to go to the multisampled one.
  Bind();
  Screen::SetSize(width, height);
}

OffscreenContext::~OffscreenContext() { Release(); }

// The GL objects are deleted while the context is still current, and the context is let go before
// it is destroyed. Clearing display_ makes a second call do nothing.
void OffscreenContext::Release() {
  if (!display_) return;
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteFramebuffers(1, &resolved_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteRenderbuffers(1, &resolvedColour_);
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  display_ = nullptr;
}

std::string OffscreenContext::RendererName() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString gives null on an error, which a std::string can't be built from.
  return name ? name : "";
}

void OffscreenContext::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void OffscreenContext::Finish() const { glFinish(); }

ImageData OffscreenContext::ReadPixels() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
  // glReadPixels can't read a multisampled framebuffer, so the blit averages the samples into
  // resolved_. Both rectangles are equal because a resolve can't scale.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_);
  ImageData image;
  image.width = width_;
  image.height = height_;
  image.rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // GL reads bottom row first; images run top to bottom.
  const size_t row = static_cast<size_t>(width_) * 4;
  // Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, while row 2 stays.
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y + 1)),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height_ - 1 - y)));
  // Puts both the read and the draw target back, so the next frame doesn't land in resolved_.
  Bind();
  return image;
}

}  // namespace engine
