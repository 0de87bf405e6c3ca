#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"
#include "game/app/CommandLine.h"

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

int CountObjects(const engine::SceneObject& o) {
  int n = 1;
  for (const auto& child : o.Children()) n += CountObjects(*child);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "slabway: %s\n\n%s", error.c_str(), CommandLine::Usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  if (!options->assetsDir.empty()) engine::Resources::SetRoot(options->assetsDir);
  if (options->seed) engine::Random::Seed(*options->seed);

  auto settings = engine::Settings::Open(options->dataDir.empty() ? engine::Settings::DefaultDataDir()
                                                                  : std::filesystem::path(options->dataDir));
  engine::Settings::SetCurrent(settings.get());

  engine::Scene scene;
  const engine::SceneFile* main = engine::Resources::LoadScene("Scenes/Main");
  if (!main) return 1;
  main->Instantiate(scene);

  engine::FrameLoop loop(scene);
  loop.RunSeconds(options->seconds, kHeadlessFrameTime);

  int objects = 0;
  for (const auto& root : scene.Roots()) objects += CountObjects(*root);
  std::printf("slabway: ran %llu frames (%.2f s of game time), %d objects in the scene\n",
              static_cast<unsigned long long>(engine::Time::FrameCount()), engine::Time::SinceStart(), objects);
  return 0;
}
