#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <map>

#include "engine/assets/AssetError.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/detail/OpenAlVoice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Keyed by the resolved file, so clips of another assets folder never mix.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
  return cache;
}

}  // namespace

AudioClip::AudioClip(std::string name, DecodedSound sound) : name_(std::move(name)), sound_(std::move(sound)) {
  // Samples made by hand may not say how many frames they hold.
  if (sound_.frames == 0 && sound_.channels > 0) sound_.frames = sound_.samples.size() / sound_.channels;
}

AudioClip::~AudioClip() { OpenAlVoice::DeleteBuffer(alBuffer_, alBufferOutput_); }

float AudioClip::Seconds() const {
  if (sound_.channels <= 0 || sound_.sampleRate <= 0) return 0.0f;
  return static_cast<float>(sound_.frames) / static_cast<float>(sound_.sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
  // A refused path has been reported by Resolve.
  const auto wav = Resources::Resolve(path, ".wav");
  if (!wav) return nullptr;
  const auto ogg = Resources::Resolve(path, ".ogg");
  std::error_code ec;
  const bool isWav = std::filesystem::is_regular_file(*wav, ec);
  if (!isWav && !(ogg && std::filesystem::is_regular_file(*ogg, ec))) {
    Log::Error("audio: " + std::string(path) + ": no sound file " + std::string(path) + ".wav or " + std::string(path) +
               ".ogg in " + Resources::Root().string());
    return nullptr;
  }
  const std::string file = (isWav ? *wav : *ogg).string();
  // A silent output only times its sounds: their samples are not decoded.
  const Decode what = AudioDevice::IsSilent() ? Decode::LengthOnly : Decode::Samples;
  auto& cache = Cache();
  if (auto it = cache.find(file); it != cache.end() && (what == Decode::LengthOnly || it->second->HasSamples()))
    return it->second;

  const std::string extension = isWav ? ".wav" : ".ogg";
  const std::string name = std::string(path) + extension;
  auto bytes = Resources::ReadBytes(path, extension);
  if (!bytes) return nullptr;
  try {
    auto clip = std::make_shared<const AudioClip>(name, isWav ? DecodeWav(*bytes, what) : DecodeOgg(*bytes, what));
    return cache.insert_or_assign(file, std::move(clip)).first->second;
  } catch (const AssetError& e) {
    Resources::ReportBroken("audio", name + ": " + e.what());
    return nullptr;
  }
}

void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace engine
