/*
 * Assembles a WAV file in memory from plain fields: Build writes the format chunk, an optional
 * extra chunk and the data chunk, then puts the RIFF header in front. Values are not validated, so
 * impossible headers come out as asked.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds the bytes of a RIFF WAVE file; the fields are exposed so tests can break them.
struct WavBytes {
  std::uint16_t format = 1;
  int channels = 1;
  int sampleRate = 8000;
  int bits = 16;
  std::vector<int> samples;     // written as `bits`-wide integers (8-bit: 0..255)
  std::string chunkBeforeData;  // an extra chunk id + body, e.g. "LIST" + "abc"
  bool extensible = false;

  std::string Build() const {
    std::string fmt;
    Put16(fmt, extensible ? 0xFFFE : format);
    Put16(fmt, channels);
    Put32(fmt, sampleRate);
    Put32(fmt, sampleRate * channels * bits / 8);
    Put16(fmt, channels * bits / 8);
    Put16(fmt, bits);
    // The extension is 22 bytes long: 2 + 4 + 2 + 14. The real format code moves in here, since
    // the leading field holds the extensible marker.
    if (extensible) {
      Put16(fmt, 22);
      Put16(fmt, bits);
      Put32(fmt, channels == 2 ? 3 : 4);
      Put16(fmt, format);
      fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string data;
    // Widths other than 8 are written as 16-bit values, so with bits = 24 only the header says 24.
    for (int s : samples) bits == 8 ? data.push_back(static_cast<char>(s)) : Put16(data, s);
    std::string body = "WAVE" + Chunk("fmt ", fmt);
    if (!chunkBeforeData.empty()) body += Chunk(chunkBeforeData.substr(0, 4), chunkBeforeData.substr(4));
    body += Chunk("data", data);
    std::string file = "RIFF";
    Put32(file, static_cast<int>(body.size()));
    return file + body;
  }

  // Low byte first, as RIFF demands; -5 becomes FB FF.
  static void Put16(std::string& s, int v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  static void Put32(std::string& s, int v) {
    Put16(s, v & 0xFFFF);
    Put16(s, (v >> 16) & 0xFFFF);
  }
  static std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id;
    Put32(c, static_cast<int>(body.size()));
    c += body;
    // The padding byte is not counted in the chunk's size.
    if (body.size() % 2) c.push_back('\0');
    return c;
  }
};
