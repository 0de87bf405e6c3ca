/*
 * Captures what a session starts from into a Recording, and lays the same start out again in a
 * folder for a replay. BeginRecording also writes the seed and language it settled on back into
 * the options, so it has to run before the session is built from them. PrepareReplay points the
 * options at the folder only once the store in it has been committed.
 */
#include "game/host/SessionRecording.h"

#include <random>

#include "engine/core/RegularFile.h"
#include "engine/core/SystemLanguage.h"
#include "engine/settings/Settings.h"
#include "platform/common/ServiceSettings.h"

Recording BeginRecording(CommandLine& options, const engine::Settings& store, const std::filesystem::path& dataDir,
                         glm::ivec2 screen) {
  if (!options.seed) {
    std::random_device device;
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. A high
    // half of 1 and a low half of 2 give 4294967298.
    options.seed = (static_cast<std::uint64_t>(device()) << 32) | device();
  }
  Recording r;
  r.game = CommandLine::Version();
  r.seed = *options.seed;
  // The language the game will speak: any Chinese one is Chinese, every other English.
  r.language = !options.language.empty()                         ? options.language
               : engine::SystemLanguage().starts_with("Chinese") ? "zh"
                                                                 : "en";
  options.language = r.language;
  r.development = options.dev;
  r.screen = screen;
  for (const std::string& key : store.Keys()) {
    const engine::Settings::Value v = store.Get(key);
    if (v.kind == engine::Settings::Value::Int) r.store[key] = {false, v.intValue, 0.0};
    if (v.kind == engine::Settings::Value::Float) r.store[key] = {true, 0, v.floatValue};
  }
  // A file that cannot be read is left out, and the recording goes on without it.
  for (const std::string& name : Recording::KeptFiles()) {
    std::string why;
    if (auto text = engine::ReadRegularFile(dataDir / name, Recording::kLargestFile, why)) r.files[name] = *text;
  }
  if (!options.tuning.empty()) {
    std::string why;
    if (auto text = engine::ReadRegularFile(options.tuning, Recording::kLargestFile, why)) r.tuning = *text;
  }
  return r;
}

bool PrepareReplay(const Recording& recording, CommandLine& options, const std::filesystem::path& folder,
                   std::string& error) {
  for (const auto& [name, text] : recording.files)
    if (!platform::WriteFileAtomically(folder / name, text, error)) return false;
  {
    // The inner scope closes this store before the caller opens the same folder for the session.
    std::unique_ptr<engine::Settings> store = engine::Settings::Open(folder);
    engine::Settings::Batch batch(*store);
    for (const auto& [key, value] : recording.store) {
      if (value.isFloat)
        store->SetFloat(key, static_cast<float>(value.floatValue));
      else
        store->SetInt(key, static_cast<int>(value.intValue));
    }
    if (!batch.Commit() || !store->IsPersistent()) {
      error = "cannot write the replay's progress in " + folder.string();
      return false;
    }
  }
  options.seed = recording.seed;
  options.language = recording.language;
  options.dev = recording.development;
  options.dataDir = folder.string();
  // The options take a path, not text, so the recorded tuning becomes a file again.
  if (!recording.tuning.empty()) {
    const std::filesystem::path tuning = folder / "tuning.json";
    if (!platform::WriteFileAtomically(tuning, recording.tuning, error)) return false;
    options.tuning = tuning.string();
  }
  return true;
}
