/*
 * Covers the code that touches GL and SDL directly: shader compilation, a window that draws and
 * takes input, and the translation of SDL mouse and touch events into pointer events. The shader
 * tests each make a small offscreen context and the window test opens a real window, because GL
 * calls need a current context. The translation test builds its events by hand and opens neither.
 * Pointer keeps its state in statics, so the window test resets it before use.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "SceneBuilder.h"
#include "engine/core/FrameLoop.h"
#include "engine/input/Pointer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/render/detail/GlBackend.h"
#include "engine/render/detail/SdlPointerEvents.h"
#include "engine/render/detail/Shader.h"

using namespace engine;

TEST(Shaders, ACompileErrorCarriesTheDriversLog) {
  OffscreenContext context(8, 8);
  try {
    // The vertex source is valid and the fragment source uses an undeclared name, so the error
    // must blame the fragment stage.
    Shader("broken", gl::Dialect::Desktop, "void main() { gl_Position = vec4(0.0); }",
           "out vec4 colour;\nvoid main() { colour = vec4(undefinedThing); }");
    FAIL() << "no error";
  } catch (const ShaderError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("render: shader \"broken\" (fragment) failed to compile:\n"), std::string::npos) << message;
    // Only the identifier is matched, because the rest of the wording is the driver's own and
    // differs between drivers.
    EXPECT_NE(message.find("undefinedThing"), std::string::npos) << message;
  }
}

TEST(Shaders, EveryRendererShaderCompilesAsGles3) {
  // Mesa's desktop contexts accept "#version 300 es", so the phones' dialect is
  // checked here: a desktop-only construct in a shader fails this test.
  OffscreenContext context(8, 8);
  // Constructing the backend is the whole check; it is destroyed within this statement, while the
  // context still exists.
  EXPECT_NO_THROW(GlBackend backend(gl::Dialect::Es));
}

TEST(Window, OpensWithAContextDrawsAndQuitsOnEscape) {
  // The tests run SDL's offscreen video driver: a real SDL window and GL
  // context nobody sees. SDL unloads the GL driver with its last window; the
  // extra hold here keeps it loaded until exit so that the leak checker can
  // still name (and the suppressions skip) the driver's own allocations.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
  Pointer::Reset();
  Window window;
  EXPECT_EQ(window.DrawableSize(), glm::ivec2(540, 960));
  EXPECT_EQ(Screen::Width(), 540);
  {
    // The scene and its renderer end with this block, before the window and its context go.
    Scene scene;
    scene.AddSystem(std::make_unique<Renderer>(scene, window.Dialect()));
    render_test::AddCamera(scene, {0, 0, 0}).clearColor = {0, 1, 0, 1};
    FrameLoop(scene).RunFrame(0.02f);
    std::uint8_t pixel[4] = {};
    // Reads the centre of the 540 × 960 surface. The scene holds only a camera, so the green clear
    // colour must show. The read comes before Present because a buffer swap leaves the back
    // buffer's contents undefined.
    gl::glReadPixels(270, 480, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[0], 0);
    window.Present();
  }

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 10;
  click.button.y = 20;
  SDL_PushEvent(&click);
  EXPECT_TRUE(window.PollEvents());
  Pointer::Step();
  EXPECT_TRUE(Pointer::Pressed());
  // SDL counts y from the top and Pointer from the bottom: 960 - 20 = 940.
  EXPECT_EQ(Pointer::Position(), glm::vec2(10, 940));

  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&escape);
  // False is the signal to quit; the click above left it true.
  EXPECT_FALSE(window.PollEvents());
}

TEST(SdlPointerEvents, MouseAndFirstFingerBecomeDrawablePixelsFromTheBottomLeft) {
  // One translator serves all the rows, since it remembers which finger leads.
  SdlPointerEvents events;
  const glm::ivec2 window{540, 960}, drawable{1080, 1920};  // a 2× high-DPI screen
  auto mouse = [](Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and motion and button events lay out their fields differently, so each
    // kind must be filled through its own member.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
      e.button.which = which;
    }
    return e;
  };
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window, from 0 to 1, not as pixels.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  using Kind = PointerEvent::Kind;
  struct Case {
    const char* name;
    SDL_Event event;
    // Empty when the event must produce no pointer event.
    std::optional<PointerEvent> expected;
  };
  // The order of the rows matters: finger 8 is ignored while finger 7 is down and leads only after
  // 7 lifts. Mouse positions are scaled by 2 and then flipped, so (10, 20) becomes (20, 40) and
  // then (20, 1880). Finger fractions are multiplied by the drawable size: (0.5, 0.25) gives x 540
  // and y 1920 - 480 = 1440.
  const std::vector<Case> cases = {
      {"left button down", mouse(SDL_MOUSEBUTTONDOWN, 10, 20), PointerEvent{Kind::Down, {20, 1880}}},
      {"motion", mouse(SDL_MOUSEMOTION, 270, 480), PointerEvent{Kind::Move, {540, 960}}},
      {"right button", mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT), std::nullopt},
      {"SDL's mouse copy of a touch", mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
       std::nullopt},
      {"left button up", mouse(SDL_MOUSEBUTTONUP, 0, 960), PointerEvent{Kind::Up, {0, 0}}},
      {"first finger down", finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), PointerEvent{Kind::Down, {540, 1440}}},
      {"second finger down", finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), std::nullopt},
      {"second finger moves", finger(SDL_FINGERMOTION, 8, 0.2f, 0.1f), std::nullopt},
      {"first finger moves", finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f), PointerEvent{Kind::Move, {810, 960}}},
      {"first finger up", finger(SDL_FINGERUP, 7, 0.75f, 0.5f), PointerEvent{Kind::Up, {810, 960}}},
      {"the other finger now leads", finger(SDL_FINGERDOWN, 8, 0, 1), PointerEvent{Kind::Down, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = events.Translate(c.event, window, drawable);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    // The assertion above has shown that both sides agree, so past this line both hold a value.
    if (!got) continue;
    EXPECT_EQ(got->kind, c.expected->kind);
    EXPECT_EQ(got->position, c.expected->position);
  }
}
