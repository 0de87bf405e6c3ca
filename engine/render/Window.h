#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/GlDialect.h"

struct SDL_Window;

namespace engine {

class SdlPointerEvents;

struct WindowOptions {
  std::string title = "Slabway";
  /// Window points; the drawable may hold more pixels on high-DPI screens.
  int width = 540;
  int height = 960;
  bool vsync = true;
};

/// The game's window with its GL context (3.3 core on desktops, GLES 3.0 on
/// phones): resizable, high-DPI aware. Feeds Pointer and Screen from its
/// events. One per process; it must outlive everything that draws with it.
class Window {
 public:
  /// Throws ContextError (saying what failed: no display, no GL) when it cannot open.
  explicit Window(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles every pending event: the pointer's go to Pointer::Queue, size
  /// changes to Screen. False once the player closed the window or pressed Esc.
  bool PollEvents();
  /// Shows the drawn frame; waits for the display's refresh when vsync is on.
  void Present();

  gl::Dialect Dialect() const { return dialect_; }
  glm::ivec2 DrawableSize() const;
  glm::ivec2 WindowSize() const;
  bool VsyncOn() const { return vsync_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  gl::Dialect dialect_ = gl::Dialect::Desktop;
  std::unique_ptr<SdlPointerEvents> pointer_;
  bool vsync_ = false;
  bool quit_ = false;
};

}  // namespace engine
