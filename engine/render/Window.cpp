#include "engine/render/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

#include <optional>

#include "engine/core/Log.h"
#include "engine/input/Pointer.h"
#include "engine/render/ContextError.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/GlFunctions.h"
#include "engine/render/detail/SdlPointerEvents.h"

namespace engine {

using namespace gl;

namespace {

void* LoadSdl(const char* name) { return SDL_GL_GetProcAddress(name); }

#if defined(__ANDROID__) || defined(__IPHONEOS__) || defined(__EMSCRIPTEN__)
constexpr Dialect kDialect = Dialect::Es;
#else
constexpr Dialect kDialect = Dialect::Desktop;
#endif

// Must run before SDL_CreateWindow, because SDL chooses the window's pixel format from these
// attributes. The constructor therefore calls it again for each attempt.
void RequestContext(int samples) {
  if (kDialect == Dialect::Es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

}  // namespace

Window::Window(const WindowOptions& options) : dialect_(kDialect), pointer_(std::make_unique<SdlPointerEvents>()) {
  const std::string noDisplay = "cannot open a window: no display";
  const std::string instead = "; run with --headless or --screenshot FILE instead";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw ContextError(noDisplay + " (SDL: " + SDL_GetError() + ")" + instead);
  // With no display SDL falls back to drivers that show nothing; a window
  // nobody can see only counts when asked for by name (tests do).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw ContextError(noDisplay + " (SDL found only its \"" + driver + "\" driver)" + instead);
  }
  auto fail = [&](const std::string& what) {
    std::string message = what + " (SDL: " + SDL_GetError() + ")";
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw ContextError(message);
  };
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Multisampling when the driver offers it, plain otherwise.
  for (int samples : {options.samples, 0}) {
    RequestContext(samples);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) continue;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) break;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_) fail("cannot open a window with an OpenGL 3.3 context");
  const char* missing = nullptr;
  if (!LoadFunctions(LoadSdl, missing)) fail(std::string("the GL driver lacks ") + missing);
  vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (options.vsync && !vsync_) Log::Warning("render: the display does not offer vsync; frames are not paced");
  MeasureSize();
  Screen::SetSize(drawable_.x, drawable_.y);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The context goes before the window it was made for, and the subsystem last.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// The window's size as the X server has it. SDL takes a fullscreen request as done and reports
// the screen's size at once; with no window manager to carry the request out the window keeps its
// size, and a frame drawn for the screen's size would land in it cut. libX11 is already loaded
// (SDL opened it), so it is looked up, not linked.
std::optional<glm::ivec2> X11WindowSize([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  using GetGeometry = int (*)(void* display, unsigned long drawable, unsigned long* root, int* x, int* y,
                              unsigned* width, unsigned* height, unsigned* border, unsigned* depth);
  static const GetGeometry getGeometry = [] {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return x11 ? reinterpret_cast<GetGeometry>(dlsym(x11, "XGetGeometry")) : nullptr;
  }();
  unsigned long root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!getGeometry ||
      !getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth) ||
      width == 0 || height == 0)
    return std::nullopt;
  return glm::ivec2(static_cast<int>(width), static_cast<int>(height));
#else
  return std::nullopt;
#endif
}

}  // namespace

void Window::MeasureSize() {
  SDL_GetWindowSize(window_, &size_.x, &size_.y);
  SDL_GL_GetDrawableSize(window_, &drawable_.x, &drawable_.y);
  // X11 has no scaled drawables in SDL 2: the picture is the window's size in pixels.
  if (const std::optional<glm::ivec2> real = X11WindowSize(window_); real && *real != size_) {
    size_ = *real;
    drawable_ = *real;
  }
}

bool Window::PollEvents() {
  using Kind = WindowEvent::Kind;
  events_.clear();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_ESCAPE) quit_ = true;
        if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))
          SetFullscreen(!Fullscreen());
        else
          events_.push_back({Kind::KeyPressed, static_cast<int>(key)});
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            MeasureSize();
            Screen::SetSize(drawable_.x, drawable_.y);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            events_.push_back({Kind::FocusLost});
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            events_.push_back({Kind::FocusGained});
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            events_.push_back({Kind::Minimized});
            break;
          case SDL_WINDOWEVENT_RESTORED:
            events_.push_back({Kind::Restored});
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            events_.push_back({Kind::Exposed});
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        events_.push_back({Kind::Background});
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        events_.push_back({Kind::Foreground});
        break;
      default:
        break;
    }
    if (auto pointer = pointer_->Translate(e, WindowSize(), DrawableSize())) {
      Pointer::Queue(*pointer);
      if (pointer->kind == PointerEvent::Kind::Up) events_.push_back({Kind::PointerReleased});
    }
  }
  return !quit_;
}

void Window::WaitForEvent(int milliseconds) {
  // Waiting without taking the event (a null event) left the next poll blind
  // to it: the tap that ends a pause counted a turn late. The event is taken
  // and put back for PollEvents; the queue was empty while waiting, so it
  // keeps its place.
  SDL_Event e;
  // On a timeout there is no event to put back.
  if (SDL_WaitEventTimeout(&e, milliseconds) == 1) SDL_PushEvent(&e);
}

// SDL reports a rate of 0 when it does not know it, and a negative display index on error; both
// fall back to 60, so the result is always positive and can be divided by.
int Window::RefreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

bool Window::Minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

// SDL's desktop flag includes the plain fullscreen bit, so the test is true for either kind of
// fullscreen.
bool Window::Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::SetFullscreen(bool fullscreen) {
  // A refusal is only logged and the window stays usable. No state is kept here: Fullscreen() asks
  // SDL each time, so a failed switch cannot leave a wrong flag behind.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(std::string("render: the window cannot go ") + (fullscreen ? "fullscreen" : "back from fullscreen") +
                 " (SDL: " + SDL_GetError() + ")");
  // The new size arrives as a size change once the window manager has done it.
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

void Window::SetIcon(const ImageData& image) {
  if (image.width <= 0 || image.height <= 0) return;
  // The surface borrows the image's pixels without copying, and the const_cast is there because
  // SDL takes a non-const pointer. Each row is width * 4 bytes, so 32 pixels take 128. The format
  // name runs from the high bits down, which on a little-endian machine means bytes in the order
  // R, G, B, A.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                         image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  // Frees the surface only; the pixels still belong to `image`. SDL keeps its own copy of the
  // icon.
  SDL_FreeSurface(surface);
}

}  // namespace engine
