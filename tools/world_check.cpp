// Measures the 3D world from rendered pixels and photographs its moments:
//
//   world_check [out dir] [--size WxH] [--assets DIR]
//
// It prints the horizon step (the largest colour step between adjacent rows of
// the sky, down through the horizon, with the screens hidden) and, for the gate
// pair two seconds ahead, each board's digit-to-board contrast and the digits'
// height in pixels (the board read behind the digits, past their dark outline,
// so the figure holds at any size). With an out dir it also writes frame sequences of the
// bridge, the jump, the fall and the last tile's throw. Exit code 1 when the
// horizon steps by more than 4 or a gate's contrast is under 4.5:1.
//
// The game runs headless at 1/60 s frames (seed 1, no ads, no sound) and draws
// offscreen (EGL, no display needed).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ContextError.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PngFile.h"
#include "engine/render/Screen.h"
#include "engine/ui/TextLabel.h"
#include "game/canvas/GlobalCanvas.h"
#include "game/host/GameSession.h"
#include "game/level/ItemScript.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "tools/SessionDriver.h"

namespace {

constexpr float kFrame = SessionDriver::kFrame;
// Darker than any board face: the digits' outline (#0b1626 is about 0.008).
constexpr double kOutlineLuminance = 0.03;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

double Channel(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }

double Contrast(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class Check {
 public:
  Check(GameSession& session, engine::OffscreenContext& context, std::filesystem::path out)
      : session_(session), context_(context), out_(std::move(out)), drive_(session, "world_check") {}

  int Run() {
    renderer_ = &session_.AttachRenderer(context_.Dialect());
    if (!Wait(3.8f) || !Tap("MainUI", "PlayBut") || !Wait(2.5f)) return 2;
    bool pass = MeasureHorizon() && MeasureGates();
    if (!out_.empty()) {
      Sequence("gate-pass", 1.2f, 0.1f);
      const struct {
        int bricks;
        const char* name;
        float seconds;
      } moments[] = {{120, "bridge-jump", 4.5f}, {25, "fall", 4.0f}, {700, "jackpot-throw", 6.5f}};
      for (const auto& m : moments) {
        if (!ToTheFinish(m.bricks)) return 2;
        Sequence(m.name, m.seconds, 0.1f);
        if (!Restart()) return 2;
      }
    }
    return pass ? 0 : 1;
  }

 private:
  static Player& Car() { return SessionDriver::Car(); }
  bool Wait(float seconds) { return drive_.Wait(seconds); }
  bool Tap(const char* screen, const char* path) { return drive_.Tap(screen, path) && drive_.Wait(kFrame); }

  // Until the end screen is up (or `seconds` pass), then back to a fresh run.
  bool Restart() {
    const float until = static_cast<float>(engine::Time::SinceStart()) + 20.0f;
    while (engine::Time::SinceStart() < until) {
      if (!session_.RunFrame(kFrame)) return false;
      if (SessionDriver::Shown("EndUI"))
        return Wait(1.0f) && Tap("EndUI", "But") && Wait(0.8f) && Tap("MainUI", "PlayBut") && Wait(0.5f);
    }
    std::fprintf(stderr, "world_check: the run did not end\n");
    return false;
  }

  // The car just before the finish with `bricks`, the gates cleared out of its way.
  bool ToTheFinish(int bricks) {
    SessionDriver::PutBeforeTheFinish(bricks, 30.0f);
    return Wait(0.3f);
  }

  engine::ImageData Frame(bool screens) {
    engine::SceneObject* canvas = GlobalCanvas::Instance() ? &GlobalCanvas::Instance()->Object() : nullptr;
    const bool was = canvas && canvas->ActiveSelf();
    if (canvas && !screens) canvas->SetActive(false);
    session_.RunFrame(kFrame);
    engine::ImageData image = context_.ReadPixels();
    if (canvas && !screens) canvas->SetActive(was);
    return image;
  }

  static std::string Label(ItemScript& gate) {
    engine::Transform* canvas = gate.GetTransform().Find("Canvas");
    engine::Transform* text = canvas && canvas->ChildCount() ? canvas->Child(0) : nullptr;
    text = text && text->ChildCount() ? text->Child(0) : nullptr;
    auto* label = text ? text->Object().GetComponent<engine::TextLabel>() : nullptr;
    return label ? label->Text() : "?";
  }

  Rgb At(const engine::ImageData& image, int x, int y) const {
    // Rows run top to bottom.
    const size_t i = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
  }

  bool MeasureHorizon() {
    const engine::ImageData image = Frame(false);
    const auto* camera = dynamic_cast<engine::Camera*>(session_.Scene().MainCamera());
    // The horizon's row: a point far ahead at the camera's height.
    const glm::vec3 eye = camera->GetTransform().Position();
    const glm::vec3 far = camera->WorldToScreenPoint(eye + glm::vec3(0, 0, 5000));
    const int horizon = image.height - 1 - static_cast<int>(far.y);
    const int last = std::clamp(horizon + image.height / 20, 1, image.height - 1);
    int step = 0, where = 0;
    for (const int x : {2, image.width - 3})
      for (int y = 1; y <= last; ++y) {
        const Rgb a = At(image, x, y - 1), b = At(image, x, y);
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        if (d > step) step = d, where = y;
      }
    std::printf("horizon step: %d (largest colour step between adjacent rows, row %d; horizon at row %d of %d)\n", step,
                where, horizon, image.height);
    return step <= 4;
  }

  // Seconds until the car reaches the nearest gate that lies two seconds or less ahead.
  float NearestWithinTwoSeconds() {
    const float z = Car().GetTransform().Position().z;
    float nearest = 1e9f;
    for (ItemScript* gate : SceneManger::Instance()->itemScripts) {
      const float ahead = (gate->GetTransform().Position().z - z) / Car().Speed;
      if (ahead > 0.0f && ahead <= 2.0f) nearest = std::min(nearest, ahead);
    }
    return nearest;
  }

  bool MeasureGates() {
    // Drive on until a pair has just come within two seconds.
    for (int i = 0; i < 600 && NearestWithinTwoSeconds() < 1.98f; ++i) session_.RunFrame(kFrame);
    for (int i = 0; i < 600 && NearestWithinTwoSeconds() > 2.0f; ++i) session_.RunFrame(kFrame);
    const engine::ImageData image = Frame(true);
    const auto* camera = dynamic_cast<engine::Camera*>(session_.Scene().MainCamera());
    const float ahead = Car().GetTransform().Position().z + Car().Speed * 2.0f;
    // The pair nearest two seconds ahead.
    float best = 1e9f;
    for (ItemScript* gate : SceneManger::Instance()->itemScripts)
      best = std::min(best, std::abs(gate->GetTransform().Position().z - ahead));
    bool pass = true;
    int measured = 0;
    for (ItemScript* gate : SceneManger::Instance()->itemScripts) {
      const glm::vec3 p = gate->GetTransform().Position();
      if (std::abs(std::abs(p.z - ahead) - best) > 1.0f) continue;
      engine::Transform* board = gate->GetTransform().Find("Canvas");
      const glm::vec3 centre = board->Position();
      const glm::vec3 half = glm::vec3(board->LossyScale()) * glm::vec3(256.0f, 128.0f, 0.0f);
      const glm::vec3 a = camera->WorldToScreenPoint(centre - half), b = camera->WorldToScreenPoint(centre + half);
      const int x0 = std::clamp(static_cast<int>(std::min(a.x, b.x)), 0, image.width - 1);
      const int x1 = std::clamp(static_cast<int>(std::max(a.x, b.x)), 0, image.width - 1);
      const int y0 = std::clamp(image.height - 1 - static_cast<int>(std::max(a.y, b.y)), 0, image.height - 1);
      const int y1 = std::clamp(image.height - 1 - static_cast<int>(std::min(a.y, b.y)), 0, image.height - 1);
      // Inside the rim: the face and the label on it. The digits' solid dark outline is left
      // out of the board's colour: at a large size it covers more pixels than the face between
      // the digits does.
      const int ix = (x1 - x0) / 8, iy = (y1 - y0) / 10;
      const auto outline = [](Rgb c) { return Luminance(c) < kOutlineLuminance; };
      std::map<Rgb, int> counts;
      for (int y = y0 + iy; y <= y1 - iy; ++y)
        for (int x = x0 + ix; x <= x1 - ix; ++x)
          if (const Rgb c = At(image, x, y); !outline(c)) ++counts[c];
      // The two commonest colours well apart: the face and the digits' fill (the lighter one).
      Rgb first, second;
      int most = 0, next = 0;
      for (const auto& [c, n] : counts)
        if (n > most) most = n, first = c;
      for (const auto& [c, n] : counts)
        if (Contrast(c, first) > 1.5 && n > next) next = n, second = c;
      const bool digitsFirst = Luminance(first) > Luminance(second);
      const Rgb digit = digitsFirst ? first : second;
      int top = -1, bottom = -1;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0 + ix; x <= x1 - ix; ++x) {
          const Rgb c = At(image, x, y);
          if (c.r == digit.r && c.g == digit.g && c.b == digit.b) {
            if (top < 0) top = y;
            bottom = y;
          }
        }
      // The face is shaded top to bottom: its colour behind the digits is the median (by
      // luminance) of the face's pixels on the digits' rows, neither the fill nor the outline;
      // the blends at either edge fall to the ends and leave it be.
      std::vector<Rgb> behind;
      for (int y = std::max(top, 0); y <= bottom; ++y)
        for (int x = x0 + ix; x <= x1 - ix; ++x)
          if (const Rgb c = At(image, x, y); !outline(c) && Contrast(c, digit) > 1.5) behind.push_back(c);
      Rgb boardColour = digitsFirst ? second : first;
      if (!behind.empty()) {
        const auto middle = behind.begin() + static_cast<std::ptrdiff_t>(behind.size() / 2);
        std::nth_element(behind.begin(), middle, behind.end(),
                         [](Rgb a, Rgb b) { return Luminance(a) < Luminance(b); });
        boardColour = *middle;
      }
      most = next;
      const double ratio = most ? Contrast(digit, boardColour) : 1.0;
      std::printf(
          "gate at z %.0f (%.1f s ahead), label \"%s\": board (%d,%d,%d), digits (%d,%d,%d), contrast %.2f:1, "
          "digits %d px tall\n",
          p.z, (p.z - Car().GetTransform().Position().z) / Car().Speed, Label(*gate).c_str(), boardColour.r,
          boardColour.g, boardColour.b, digit.r, digit.g, digit.b, ratio, top < 0 ? 0 : bottom - top + 1);
      pass = pass && ratio >= 4.5;
      ++measured;
    }
    if (measured == 0) std::printf("gates: none in view\n");
    return pass && measured > 0;
  }

  void Sequence(const std::string& name, float seconds, float every) {
    std::filesystem::create_directories(out_ / name);
    int n = 0;
    float next = 0.0f;
    for (float t = 0.0f; t < seconds; t += kFrame) {
      if (t + 1e-4f >= next) {
        const engine::ImageData image = Frame(true);
        char file[32];
        std::snprintf(file, sizeof file, "%03d.png", n++);
        std::string error;
        if (!engine::WritePng(image, (out_ / name / file).string(), error)) std::fprintf(stderr, "%s\n", error.c_str());
        next += every;
      } else {
        session_.RunFrame(kFrame);
      }
    }
    std::printf("%s: %d frames in %s\n", name.c_str(), n, (out_ / name).c_str());
  }

  GameSession& session_;
  engine::OffscreenContext& context_;
  std::filesystem::path out_;
  SessionDriver drive_;
  engine::Renderer* renderer_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  std::string assets, outDir;
  int width = engine::Screen::kDefaultWidth, height = engine::Screen::kDefaultHeight;
  bool usage = false, help = false;
  for (int i = 1; i < argc && !usage; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h")
      usage = help = true;
    else if (flag == "--assets" && i + 1 < argc)
      assets = argv[++i];
    else if (flag == "--size" && i + 1 < argc)
      usage = std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 64 || height < 64;
    else if (!flag.starts_with("--") && outDir.empty())
      outDir = flag;
    else
      usage = true;
  }
  if (usage) {
    std::fprintf(stderr, "usage: %s [out dir] [--size WxH] [--assets DIR]\n", argv[0]);
    return help ? 0 : 2;
  }
  try {
    engine::OffscreenContext context(width, height);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("world-check-" + std::to_string(::getpid()));
    GameSessionOptions options = PictureSessionOptions(data, width, height, assets, "");
    int result = 2;
    {
      GameSession session(std::move(options));
      if (session.Boot()) result = Check(session, context, outDir).Run();
    }
    std::filesystem::remove_all(data);
    return result;
  } catch (const engine::ContextError& e) {
    std::fprintf(stderr, "world_check: %s\n", e.what());
    return 2;
  }
}
