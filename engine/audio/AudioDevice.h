#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Voice;

enum class AudioOutput {
  Device,  ///< the system's default sound device (OpenAL Soft), or Silent when none opens
  Silent,  ///< nothing reaches a device; sources keep their states and clip lengths all the same
};

/// The process's sound output, opened as Device on first use unless Open came
/// first (the game's mute switch opens Silent at start-up). Main thread only.
class AudioDevice {
 public:
  /// Reopening stops whatever was playing: every source carries on stopped.
  static void Open(AudioOutput output);
  static void Close();
  static bool IsOpen();
  static bool IsSilent();
  /// "silent", or the name OpenAL gives the device.
  static const std::string& OutputName();

  /// A voice on the open output. Falls back to a silent voice when the device has no channel left.
  static std::unique_ptr<Voice> CreateVoice();
  /// Changes at every Open and Close: voices and clip buffers made under another value are gone.
  static std::uint32_t Generation();
  /// Set by the AudioListener components: while none is active nothing is heard.
  static void SetHeard(bool heard);
  /// Seconds of sound the device has sent out since it opened (its own clock, which runs on
  /// while the game is slow or paused); 0 while silent or when the device cannot tell.
  static double PlayedSeconds();
  /// False while the output waits for the player's first tap (a web page's sound starts
  /// locked): what starts then would all come out at once, late, when it unlocks. True elsewhere.
  static bool Unlocked();
  /// Asks a locked output to start; the page lets it only once the player has tapped or pressed
  /// a key (call it after one). Nothing elsewhere.
  static void Unlock();
};

}  // namespace engine
