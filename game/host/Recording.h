#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Pointer.h"

/// What one session needs to be played again, frame by frame: the game that
/// recorded it, how the session began, and every frame's time step, pointer and
/// screen size. A replay of it plays the same game to the letter.
///
/// The file (".slabrec"), little-endian:
///
///   8 bytes  "SLABREC\n"
///   u32      format version (kFormatVersion)
///   u32      header length H, then H bytes of JSON:
///            {"game": "slabway 1.2.3", "seed": "12345", "language": "en" or "zh", "development": false,
///             "screen": [540, 960], "store": {"Coin": 120, "GetCoinMultiple": 0.5, ...},
///             "files": {"ad_network.json": "...", ...}, "tuning": "..."}
///            (the seed is text: a u64 does not fit a JSON number; the store holds ints as
///            integers and floats as numbers with a point; "files" are the data folder's files
///            that change how the game plays, as they were at the start; "tuning" the text of
///            the --tuning file, empty without one)
///   u32      frame count F, then F frames, each one record or part of a repeat:
///            a byte b; if b's top bit is set, the previous frame happens (b & 0x7f) + 1 more
///            times; otherwise bit 0 pressed, bit 1 held, bit 2 released, and what follows
///            in this order: bit 3 the time step (f32), bit 4 the pointer's x and y in pixels
///            (2 × f32), bit 5 the screen's width and height (2 × u16); what is left out is as
///            in the frame before (the first frame's "before": 1/60 s, (0, 0), the header's screen)
///   u32      CRC-32 (the zlib one) of every byte before it
///
/// A recording made by another version of the game, or in another format, is refused; so is
/// a damaged one.
struct Recording {
  static constexpr std::uint32_t kFormatVersion = 1;
  /// A recording larger than this is not one this game wrote (an hour in a window is a few MiB).
  static constexpr std::size_t kLargestFile = 64u * 1024u * 1024u;
  /// The data folder's files a recording keeps (they change how the game plays).
  static const std::vector<std::string>& KeptFiles();

  struct Frame {
    float dt = 0.0f;
    engine::PointerState pointer;
    glm::ivec2 screen{0};
    bool operator==(const Frame&) const = default;
  };
  /// A stored value: an int, or a float when `isFloat`.
  struct StoredValue {
    bool isFloat = false;
    long long intValue = 0;
    double floatValue = 0.0;
    bool operator==(const StoredValue&) const = default;
  };

  std::string game;  // "slabway 1.2.3"
  std::uint64_t seed = 0;
  std::string language = "en";
  /// A development build (--dev): the ad SDK's debugger shows, and the player deals with it.
  bool development = false;
  glm::ivec2 screen{0};
  std::map<std::string, StoredValue> store;
  std::map<std::string, std::string> files;
  /// The --tuning file's text; empty: the session had none.
  std::string tuning;
  std::vector<Frame> frames;

  /// Game seconds the frames cover.
  double Seconds() const;

  /// The file's bytes.
  std::string Encode() const;
  /// Reads `bytes` (from `origin`, for the messages); nullopt with `error` set to one line
  /// saying what is wrong: not a recording, another format, another version of the game,
  /// damaged (with where).
  static std::optional<Recording> Decode(const std::string& bytes, const std::string& origin, std::string& error);

  /// Writes the file atomically: a kill leaves the old file or the new one, never half of it.
  bool Save(const std::filesystem::path& file, std::string& error) const;
  static std::optional<Recording> Load(const std::filesystem::path& file, std::string& error);
};
