#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/Voice.h"

namespace engine {

/// A voice on the open OpenAL device: one OpenAL source. Sounds play at the
/// listener (interface sounds: no position, no distance fade).
class OpenAlVoice : public Voice {
 public:
  /// Null when the device has no source left.
  static std::unique_ptr<OpenAlVoice> Create();
  /// Frees a clip's buffer if it still belongs to the open device.
  static void DeleteBuffer(unsigned buffer, std::uint32_t generation);
  ~OpenAlVoice() override;

  void SetClip(const AudioClip* clip) override;
  void SetVolume(float volume) override;
  void SetPitch(float pitch) override;
  void SetLoop(bool loop) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  PlaybackState State() const override;
  float Position() const override;

 private:
  OpenAlVoice(unsigned source, std::uint32_t generation) : source_(source), generation_(generation) {}
  /// False once the device this source lived on was closed (the device took the source with it).
  bool Live() const;
  static unsigned BufferFor(const AudioClip& clip);

  unsigned source_;
  std::uint32_t generation_;
};

}  // namespace engine
