/*
 * Turns a session's recording into compact bytes and back. Encode writes the start conditions as a
 * JSON header, then each frame as its difference from the one before, and closes with a checksum.
 * Decode walks the same layout through Reader, rebuilding every frame from a running copy of the
 * last, so both sides must start from the same "before" frame and handle fields in the same order.
 * Save and Load only add the file access around them.
 */
#include "game/host/Recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/RegularFile.h"
#include "game/host/CommandLine.h"
#include "platform/common/ServiceSettings.h"

namespace {

constexpr char kMagic[8] = {'S', 'L', 'A', 'B', 'R', 'E', 'C', '\n'};
// Flags of a frame's byte. 0x40 is unassigned, and Decode refuses a byte that has it without the
// repeat bit.
constexpr std::uint8_t kPressed = 1, kHeld = 2, kReleased = 4, kStep = 8, kPosition = 16, kScreen = 32;
constexpr std::uint8_t kRepeat = 0x80;
// The low seven bits hold the number of repeats less one, so one byte covers 1 to 128.
constexpr int kLongestRepeat = 128;
constexpr float kFirstStep = 1.0f / 60.0f;

// The table is built on the first call and kept; each entry is the remainder of one byte value
// after eight shifts.
std::uint32_t Crc32(const std::string& bytes, std::size_t length) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i)
    crc = table[(crc ^ static_cast<std::uint8_t>(bytes[i])) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Shifting out the low byte first gives the same file whatever the machine's own byte order.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
// Keeps the low 16 bits, so v must lie in 0 to 65535; 540 is written as 1C 02.
void PutU16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// The bits are copied, not rounded through text, so a replay gets the very same float.
void PutF32(std::string& out, float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  PutU32(out, bits);
}

// Reads from the bytes in order; once a read runs past the end every later one fails too.
struct Reader {
  // Held by reference: the string must outlive the reader.
  const std::string& bytes;
  std::size_t at = 0;
  bool ok = true;
  // Compares what is left rather than at + n, which could wrap for a huge n. A failure stays in
  // ok, so callers may read several values and check once.
  bool Has(std::size_t n) { return ok = ok && at <= bytes.size() && bytes.size() - at >= n; }
  std::uint32_t U32() {
    if (!Has(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    at += 4;
    return v;
  }
  int U16() {
    if (!Has(2)) return 0;
    // Through an unsigned byte first, or a byte above 0x7F would be sign-extended and spoil the
    // high bits.
    const int v = static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
    at += 2;
    return v;
  }
  std::uint8_t U8() { return Has(1) ? static_cast<std::uint8_t>(bytes[at++]) : 0; }
  float F32() {
    const std::uint32_t bits = U32();
    float f = 0.0f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
};

std::uint8_t PointerBits(const engine::PointerState& p) {
  return static_cast<std::uint8_t>((p.pressed ? kPressed : 0) | (p.held ? kHeld : 0) | (p.released ? kReleased : 0));
}

}  // namespace

const std::vector<std::string>& Recording::KeptFiles() {
  // The local ad network's behaviour and the interstitial rates fetched on an earlier launch.
  static const std::vector<std::string> files = {"ad_network.json", "remoteconfig/activated.json"};
  return files;
}

double Recording::Seconds() const {
  double seconds = 0.0;
  for (const Frame& f : frames) seconds += f.dt;
  return seconds;
}

std::string Recording::Encode() const {
  nlohmann::json header;
  header["game"] = game;
  header["seed"] = std::to_string(seed);
  header["language"] = language;
  header["development"] = development;
  header["screen"] = {screen.x, screen.y};
  header["store"] = nlohmann::json::object();
  // Decode tells the two kinds apart by how the number is written, so a float 2 must go out as
  // 2.0, not 2.
  for (const auto& [key, value] : store)
    header["store"][key] = value.isFloat ? nlohmann::json(value.floatValue) : nlohmann::json(value.intValue);
  header["files"] = files;
  header["tuning"] = tuning;
  const std::string text = header.dump();

  std::string out(kMagic, sizeof kMagic);
  PutU32(out, kFormatVersion);
  PutU32(out, static_cast<std::uint32_t>(text.size()));
  out += text;
  PutU32(out, static_cast<std::uint32_t>(frames.size()));
  // Must match the frame Decode starts from, or the first frame's omitted fields would be read
  // back wrong.
  Frame before{kFirstStep, {}, screen};
  for (std::size_t i = 0; i < frames.size();) {
    const Frame& f = frames[i];
    // The first frame gets a full record even when it equals the starting one, because Decode
    // refuses a leading repeat.
    if (i > 0 && f == before) {
      // A run longer than 128 takes several bytes: 300 equal frames after the first of their kind
      // become FF, FF, AB, for 128 + 128 + 44.
      int repeats = 1;
      while (repeats < kLongestRepeat && i + repeats < frames.size() && frames[i + repeats] == before) ++repeats;
      out.push_back(static_cast<char>(kRepeat | (repeats - 1)));
      i += static_cast<std::size_t>(repeats);
      continue;
    }
    // The button bits are the state itself, not a change, so each record carries them; only the
    // other fields depend on the frame before.
    std::uint8_t bits = PointerBits(f.pointer);
    if (f.dt != before.dt) bits |= kStep;
    if (f.pointer.position != before.pointer.position) bits |= kPosition;
    if (f.screen != before.screen) bits |= kScreen;
    out.push_back(static_cast<char>(bits));
    if (bits & kStep) PutF32(out, f.dt);
    if (bits & kPosition) {
      PutF32(out, f.pointer.position.x);
      PutF32(out, f.pointer.position.y);
    }
    if (bits & kScreen) {
      PutU16(out, f.screen.x);
      PutU16(out, f.screen.y);
    }
    before = f;
    ++i;
  }
  // The checksum is computed before its own four bytes are appended, so it covers exactly what
  // precedes it.
  PutU32(out, Crc32(out, out.size()));
  return out;
}

std::optional<Recording> Recording::Decode(const std::string& bytes, const std::string& origin, std::string& error) {
  const auto fail = [&](const std::string& why) {
    error = origin + ": " + why;
    return std::nullopt;
  };
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a Slabway recording");
  Reader in{bytes, sizeof kMagic};
  const std::uint32_t format = in.U32();
  if (!in.ok) return fail("damaged (it ends inside its header)");
  // Checked ahead of the checksum, so another format is reported as such and not as damage.
  if (format != kFormatVersion)
    return fail("a recording in format " + std::to_string(format) + "; this game reads format " +
                std::to_string(kFormatVersion));
  // The 16 bytes are four u32s: format, header length, frame count and checksum. The size test
  // comes first, so the subtraction cannot wrap.
  if (bytes.size() < sizeof kMagic + 16 || Crc32(bytes, bytes.size() - 4) != Reader{bytes, bytes.size() - 4}.U32())
    return fail("damaged (its checksum does not match: cut short or changed)");

  Recording r;
  const std::uint32_t headerLength = in.U32();
  if (!in.Has(headerLength)) return fail("damaged (its header is cut short)");
  // JSON errors, number conversions and the throws below all end in the one catch, as a damaged
  // header.
  try {
    const nlohmann::json header = nlohmann::json::parse(bytes.substr(in.at, headerLength));
    in.at += headerLength;
    r.game = header.at("game").get<std::string>();
    if (r.game != CommandLine::Version())
      return fail("recorded by " + r.game + "; this is " + CommandLine::Version() +
                  ", which may play it differently (replay it with the game that recorded it)");
    const std::string seed = header.at("seed").get<std::string>();
    std::size_t used = 0;
    r.seed = std::stoull(seed, &used);
    // stoull stops at the first character it cannot use: "12x" gives 12 with two of three used,
    // and is refused.
    if (used != seed.size()) throw std::invalid_argument("seed");
    r.language = header.at("language").get<std::string>();
    if (r.language != "en" && r.language != "zh") throw std::invalid_argument("language");
    r.development = header.at("development").get<bool>();
    r.screen = {header.at("screen").at(0).get<int>(), header.at("screen").at(1).get<int>()};
    for (const auto& [key, value] : header.at("store").items()) {
      StoredValue v;
      if (value.is_number_integer()) {
        v.intValue = value.get<long long>();
      } else {
        v.isFloat = true;
        v.floatValue = value.get<double>();
      }
      r.store[key] = v;
    }
    for (const auto& [name, text] : header.at("files").items()) {
      // Only names from KeptFiles pass, so a recording cannot carry a file under another name.
      if (std::find(KeptFiles().begin(), KeptFiles().end(), name) == KeptFiles().end())
        throw std::invalid_argument("file " + name);
      r.files[name] = text.get<std::string>();
    }
    r.tuning = header.at("tuning").get<std::string>();
  } catch (const std::exception& e) {
    return fail(std::string("damaged (its header does not read: ") + e.what() + ")");
  }
  if (r.screen.x < 1 || r.screen.y < 1 || r.screen.x > 0xFFFF || r.screen.y > 0xFFFF)
    return fail("damaged (its screen size is not one)");

  const std::uint32_t count = in.U32();
  // Every frame takes at least a byte's share: a count beyond the file is damage, not a huge replay.
  if (!in.ok || count > bytes.size() * kLongestRepeat) return fail("damaged (its frame count is not one)");
  // The count has passed the bound above, so a damaged one cannot ask for memory out of proportion
  // to the file.
  r.frames.reserve(count);
  // Carried from record to record: a field whose bit is clear keeps its last value.
  Frame f{kFirstStep, {}, r.screen};
  // The last four bytes are the checksum, not frames.
  const std::size_t end = bytes.size() - 4;
  while (r.frames.size() < count && in.ok && in.at < end) {
    const std::uint8_t bits = in.U8();
    if (bits & kRepeat) {
      if (r.frames.empty()) return fail("damaged (it begins with a repeat)");
      // Runs once more than the stored number: AB holds 43 and adds 44 frames, never going past
      // the count.
      for (int i = 0; i <= (bits & 0x7F) && r.frames.size() < count; ++i) r.frames.push_back(f);
      continue;
    }
    if (bits & 0x40) return fail("damaged (a frame of an unknown kind)");
    f.pointer.pressed = bits & kPressed;
    f.pointer.held = bits & kHeld;
    f.pointer.released = bits & kReleased;
    if (bits & kStep) f.dt = in.F32();
    // Braces evaluate left to right, so x is read before y; function arguments would not promise
    // that order.
    if (bits & kPosition) f.pointer.position = {in.F32(), in.F32()};
    if (bits & kScreen) f.screen = {in.U16(), in.U16()};
    // The time step's test is written as a negated range so that a NaN, which fails every
    // comparison, is refused too.
    if (!(f.dt >= 0.0f && f.dt <= 1.0f) || f.screen.x < 1 || f.screen.y < 1 || !std::isfinite(f.pointer.position.x) ||
        !std::isfinite(f.pointer.position.y))
      return fail("damaged (frame " + std::to_string(r.frames.size() + 1) + " is not one)");
    r.frames.push_back(f);
  }
  // Catches a record cut short, too few frames, and bytes left over before the checksum.
  if (!in.ok || r.frames.size() != count || in.at != end)
    return fail("damaged (its frames do not add up to the " + std::to_string(count) + " it says)");
  return r;
}

bool Recording::Save(const std::filesystem::path& file, std::string& error) const {
  return platform::WriteFileAtomically(file, Encode(), error);
}

std::optional<Recording> Recording::Load(const std::filesystem::path& file, std::string& error) {
  std::string why;
  // The size limit goes to the read itself, ahead of any decoding.
  const std::optional<std::string> bytes = engine::ReadRegularFile(file, kLargestFile, why);
  if (!bytes) {
    error = "cannot read the recording " + file.string() + ": " + why;
    return std::nullopt;
  }
  return Decode(*bytes, file.string(), error);
}
