#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/ImageData.h"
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
  bool fullscreen = false;
  /// Multisampling, when the driver offers it (plain otherwise); 0 for none.
  int samples = 4;
};

/// What happened to the window (or, on a phone, the app) since the last PollEvents.
struct WindowEvent {
  enum class Kind {
    FocusLost,
    FocusGained,
    Minimized,
    Restored,
    /// The window's picture was lost (uncovered, moved between screens): draw it again.
    Exposed,
    /// The phone sent the app to the background, or brought it back.
    Background,
    Foreground,
    /// A key went down (not a repeat); `key` is its SDL keycode, the
    /// lower-case character for a letter key.
    KeyPressed,
    /// The pointer (mouse button or finger) went up.
    PointerReleased,
  };
  Kind kind;
  int key = 0;
};

/// The game's window with its GL context (3.3 core on desktops, GLES 3.0 on
/// phones): resizable, high-DPI aware. Feeds Pointer and Screen from its
/// events; F11 and Alt+Enter switch between the window and fullscreen. One
/// per process; it must outlive everything that draws with it.
class Window {
 public:
  /// Throws ContextError (saying what failed: no display, no GL) when it cannot open.
  explicit Window(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles every pending event: the pointer's go to Pointer::Queue, size
  /// changes to Screen, and the others to Events(). False once the player
  /// closed the window or pressed Esc.
  bool PollEvents();
  /// What the last PollEvents saw, in order.
  const std::vector<WindowEvent>& Events() const { return events_; }
  /// Sleeps until an event is pending or `milliseconds` have passed.
  void WaitForEvent(int milliseconds);
  /// Shows the drawn frame; waits for the display's refresh when vsync is on.
  void Present();

  gl::Dialect Dialect() const { return dialect_; }
  /// Pixels of the picture and of the window as the display has them (an X server without a
  /// window manager keeps a window's size when SDL reports it fullscreen at the screen's).
  glm::ivec2 DrawableSize() const { return drawable_; }
  glm::ivec2 WindowSize() const { return size_; }
  bool VsyncOn() const { return vsync_; }
  /// Frames a second of the display the window is on; 60 when it does not say.
  int RefreshRate() const;
  bool Minimized() const;
  /// The picture the desktop shows for the window (its task bar, its title).
  void SetIcon(const ImageData& image);
  /// Fullscreen at the desktop's resolution, or back to the window.
  void SetFullscreen(bool fullscreen);
  bool Fullscreen() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  gl::Dialect dialect_ = gl::Dialect::Desktop;
  std::unique_ptr<SdlPointerEvents> pointer_;
  std::vector<WindowEvent> events_;
  bool vsync_ = false;
  bool quit_ = false;
  glm::ivec2 size_{0};
  glm::ivec2 drawable_{0};

  /// Takes the sizes afresh, after the window was made or a size change.
  void MeasureSize();
};

}  // namespace engine
