/*
 * Keeps the process's one OpenAL device and context in a single state object that the functions
 * here share. Open closes what was open, tries the default device and otherwise falls back to
 * silence, which counts as open but has no context. Open and Close raise a generation number, by
 * which voices and clip buffers notice that the context they were made in is gone. CreateVoice
 * opens the output if nobody has yet, then hands out an OpenAL voice or a silent one.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdint>
#include <cstdlib>

#include "engine/audio/detail/OpenAlVoice.h"
#include "engine/audio/detail/SilentVoice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Output {
  bool open = false;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string name;
  std::uint32_t generation = 0;
  // Kept apart from the context, so the listener's state outlives a reopened device and can be set
  // before one exists.
  bool heard = false;
  bool warnedNoChannel = false;
};

// Never destroyed: clips in static caches may still ask about the device while the process exits.
Output& State() {
  static Output* output = new Output;
  return *output;
}

#ifndef __EMSCRIPTEN__
// ALC_SOFT_device_clock (OpenAL Soft 1.19 on), declared here: not every OpenAL ships alext.h.
constexpr ALCenum kDeviceClock = 0x1600;
using GetInteger64 = void (*)(ALCdevice*, ALCenum, ALCsizei, std::int64_t*);
#endif

void ApplyHeard(const Output& o) {
  if (o.context) alListenerf(AL_GAIN, o.heard ? 1.0f : 0.0f);
}

// On failure both pointers are null again, which is what the rest of the code takes as silent.
bool OpenDefaultDevice(Output& o) {
  o.device = alcOpenDevice(nullptr);
  if (!o.device) return false;
  o.context = alcCreateContext(o.device, nullptr);
  if (!o.context || !alcMakeContextCurrent(o.context)) {
    if (o.context) alcDestroyContext(o.context);
    alcCloseDevice(o.device);
    o.device = nullptr;
    o.context = nullptr;
    return false;
  }
  const ALCchar* name = alcGetString(o.device, ALC_DEVICE_SPECIFIER);
  o.name = name ? name : "OpenAL";
  return true;
}

}  // namespace

void AudioDevice::Open(AudioOutput output) {
  Close();
  Output& o = State();
  o.open = true;
  // The first Open makes this 1; reopening makes it 3, as Close has already raised it to 2.
  ++o.generation;
  o.warnedNoChannel = false;
  if (output == AudioOutput::Device && OpenDefaultDevice(o)) {
    // A device still open when the process ends makes OpenAL complain on the way out.
    static const bool closesAtExit = std::atexit(&AudioDevice::Close) == 0;
    (void)closesAtExit;
    ApplyHeard(o);
    Log::Info("audio: playing through \"" + o.name + "\"");
    return;
  }
  if (output == AudioOutput::Device) Log::Warning("audio: no sound device could be opened; the game plays silently");
  o.name = "silent";
}

void AudioDevice::Close() {
  Output& o = State();
  if (!o.open) return;
  if (o.context) {
    // Order matters: a context must not be current when it is destroyed, and a device cannot be
    // closed while it still has contexts.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(o.context);
    alcCloseDevice(o.device);
  }
  o.context = nullptr;
  o.device = nullptr;
  o.open = false;
  o.name.clear();
  ++o.generation;
}

bool AudioDevice::IsOpen() { return State().open; }

bool AudioDevice::IsSilent() { return State().open && !State().context; }

const std::string& AudioDevice::OutputName() { return State().name; }

std::uint32_t AudioDevice::Generation() { return State().generation; }

std::unique_ptr<Voice> AudioDevice::CreateVoice() {
  Output& o = State();
  // This may end up silent, so the context is looked at only afterwards.
  if (!o.open) Open(AudioOutput::Device);
  if (o.context) {
    if (auto voice = OpenAlVoice::Create()) return voice;
    if (!o.warnedNoChannel) Log::Warning("audio: the sound device has no channel left; further sources play silently");
    // One warning for each Open, however many sources find no channel.
    o.warnedNoChannel = true;
  }
  return std::make_unique<SilentVoice>();
}

void AudioDevice::SetHeard(bool heard) {
  Output& o = State();
  o.heard = heard;
  ApplyHeard(o);
}

// Without an audio context there is nothing to wait for, so that counts as unlocked.
bool AudioDevice::Unlocked() {
#ifdef __EMSCRIPTEN__
  // The page's OpenAL plays through a Web Audio context, suspended until a gesture resumes it.
  return EM_ASM_INT({
           const context = typeof AL != 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx;
           return !context || context.state == 'running' ? 1 : 0;
         }) != 0;
#else
  return true;
#endif
}

void AudioDevice::Unlock() {
#ifdef __EMSCRIPTEN__
  EM_ASM({
    const context = typeof AL != 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx;
    if (context && context.state == 'suspended') context.resume();
  });
#endif
}

double AudioDevice::PlayedSeconds() {
#ifdef __EMSCRIPTEN__
  return 0.0;  // the browser's OpenAL has no extension functions to look up
#else
  const Output& o = State();
  if (!o.device || !alcIsExtensionPresent(o.device, "ALC_SOFT_device_clock")) return 0.0;
  auto getInteger64 = reinterpret_cast<GetInteger64>(alcGetProcAddress(o.device, "alcGetInteger64vSOFT"));
  if (!getInteger64) return 0.0;
  // Stays 0 if the call writes nothing; 1500000000 ns comes back as 1.5 s.
  std::int64_t nanoseconds = 0;
  getInteger64(o.device, kDeviceClock, 1, &nanoseconds);
  return static_cast<double>(nanoseconds) / 1e9;
#endif
}

}  // namespace engine
