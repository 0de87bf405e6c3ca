#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What the `slabway` binary was asked to do.
struct CommandLine {
  /// The most game seconds --seconds and --at take.
  static constexpr float kLongestRun = 1.0e6f;

  bool help = false;
  bool version = false;
  bool headless = false;
  bool fullSimulation = false;  // headless: simulate what only shows too
  float seconds = 5.0f;         // headless run length
  std::optional<std::uint64_t> seed;
  std::string dataDir;                          // empty: the platform's per-user data folder
  std::string assetsDir;                        // empty: the build's assets folder
  std::string screenshot;                       // PNG to write; empty: no screenshot
  float screenshotAt = 1.0f;                    // game seconds of the frame to capture
  std::array<int, 2> screenshotSize{540, 960};  // pixels
  bool demoRun = false;                         // start a run at once, without the screens
  bool autoplay = false;                        // a bot plays through the pointer
  int runs = 1;                                 // autoplay: runs to play
  float botMisses = 0.0f;                       // autoplay: share of pairs the bot takes the worse gate of
  bool botNoAds = false;                        // autoplay: the bot never chooses an ad
  std::string botSteers = "gates";              // autoplay: "gates", "never" or "zigzag"
  std::string tuning;                           // a tuning file over the assets' balance; empty: none
  bool stats = false;                           // autoplay: memory and frame times after every run
  bool mute = false;                            // no sound device, even when there is one
  std::string language;                         // "en" or "zh"; empty: the device's
  bool dev = false;                             // a development build: the ad debugger, a window's frame statistics
  std::string record;                           // write a recording of the session here; empty: none
  std::string replay;                           // play this recording again; empty: play

  /// Parses argv. On a bad flag or value returns nullopt and sets `error`.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();
  /// "slabway 1.2.3": the build's version.
  static std::string Version();
};
