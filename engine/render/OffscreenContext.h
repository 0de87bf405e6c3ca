#pragma once

#include <string>

#include "engine/assets/ImageData.h"
#include "engine/render/GlDialect.h"

namespace engine {

/// A GL 3.3 core context with no window (EGL on Mesa's surfaceless
/// platform) and a framebuffer of its own to draw into: screenshots, render
/// tests and benchmarks on machines without a display. Sets Screen to its
/// size. One at a time; it must outlive everything that draws with it.
class OffscreenContext {
 public:
  static constexpr int kSamples = 4;

  /// Throws ContextError saying what is missing when EGL or GL is unavailable.
  OffscreenContext(int width, int height);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  gl::Dialect Dialect() const { return gl::Dialect::Desktop; }
  /// The driver's name for itself, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string RendererName() const;

  /// Makes the framebuffer the draw target again (done by the constructor).
  void Bind() const;
  /// Resolves the multisampled frame and reads it back: RGBA, rows top to bottom.
  ImageData ReadPixels();
  /// Waits until the GPU has finished what was submitted.
  void Finish() const;

 private:
  void Release();

  int width_;
  int height_;
  void* display_ = nullptr;                            // EGLDisplay
  void* context_ = nullptr;                            // EGLContext
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;  // multisampled
  unsigned resolved_ = 0, resolvedColour_ = 0;         // single-sampled copy for reading
};

}  // namespace engine
