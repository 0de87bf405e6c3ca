/*
 * Registers the builders that turn template fields into audio components. Reading the fields,
 * checking them and loading the clip happen once, when the registered function runs; the builder
 * it returns keeps the results and applies them to every object built from it, so those objects
 * share one clip.
 */
#include "engine/audio/AudioComponents.h"

#include <sstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
// Streams the number because std::to_string would pad it: 1.5 stays "1.5" instead of becoming
// "1.500000".
std::string Shown(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
}  // namespace

void RegisterAudioComponents() {
  ComponentRegistry::Register("AudioSource", [](FieldReader& fields) {
    std::string clipPath;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnStart = false;
    fields.Read("clip", clipPath);
    fields.Read("volume", volume);
    fields.Read("pitch", pitch);
    fields.Read("loop", loop);
    fields.Read("playOnStart", playOnStart);
    // Written as a negated range test so that NaN, which fails both comparisons, is reported too.
    if (!(volume >= 0.0f && volume <= 1.0f))
      fields.Invalid("volume", "must be between 0 and 1 (got " + Shown(volume) + ")");
    if (!(pitch >= AudioSource::kMinPitch))
      fields.Invalid("pitch", "must be a speed factor of at least 0.01 (got " + Shown(pitch) + ")");
    std::shared_ptr<const AudioClip> clip = clipPath.empty() ? nullptr : AudioClip::Load(clipPath);
    // Captures by value, since the builder runs after these locals are gone; its copy of the
    // shared pointer keeps the clip alive even when the cache is cleared.
    return ComponentBuilder{[=](SceneObject& object) {
                              auto& source = object.AddComponent<AudioSource>();
                              source.SetClip(clip);
                              source.SetVolume(volume);
                              source.SetPitch(pitch);
                              source.SetLoop(loop);
                              source.SetPlayOnStart(playOnStart);
                            },
                            nullptr};
  });
  ComponentRegistry::Register("AudioListener", [](FieldReader&) {
    return ComponentBuilder{[](SceneObject& object) { object.AddComponent<AudioListener>(); }, nullptr};
  });
}

}  // namespace engine
