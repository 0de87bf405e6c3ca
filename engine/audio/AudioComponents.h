#pragma once

namespace engine {

/// Lets templates carry "AudioSource" (fields: clip, volume, pitch, loop,
/// playOnStart) and "AudioListener" (no fields). A clip that is missing or
/// undecodable is an error line and the source plays nothing; a malformed field fails the template.
void RegisterAudioComponents();

}  // namespace engine
