// Synthesises the game's sound effects and background tune, and writes the sound table.
//
//   make_sounds <assets dir>
//
// Writes <assets>/Sounds/<name>.wav (16-bit PCM, mono, 44.1 kHz) and <assets>/Data/AudioData.json.
// Everything is computed from fixed seeds, so a rerun gives byte-identical files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;
// A value that changes over a note, given the seconds since the note started.
using Curve = std::function<double(double)>;

Curve Constant(double v) {
  return [v](double) { return v; };
}

// Exponential glide from `from` to `to` over `seconds`, then holds `to`; sounds even to the ear for pitches
// and filter cut-offs alike.
Curve Glide(double from, double to, double seconds) {
  return [=](double t) { return from * std::pow(to / from, std::clamp(t / seconds, 0.0, 1.0)); };
}

double MidiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Small deterministic generator, so every run writes the same files.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  double Uniform() {  // [0, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ >> 8) * (1.0 / 16777216.0);
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double Signed() { return Range(-1.0, 1.0); }

 private:
  std::uint32_t state_;
};

// Attack rise, exponential decay, and a cosine release over the last `release` seconds so every note ends at
// exactly zero: no clicks where notes stop.
struct Envelope {
  double attack = 0.005;
  double decay = 0.0;  // time constant in seconds; 0 holds the level
  double release = 0.02;

  double At(double t, double length) const {
    if (t < 0.0 || t >= length) return 0.0;
    double level = t < attack ? std::sin(0.5 * std::numbers::pi * t / attack) : 1.0;
    if (decay > 0.0 && t > attack) level *= std::exp(-(t - attack) / decay);
    const double untilEnd = length - t;
    if (untilEnd < release) level *= 0.5 - 0.5 * std::cos(std::numbers::pi * untilEnd / release);
    return level;
  }
};

struct Partial {
  double ratio;  // of the note's frequency
  double amplitude;
  double decayFactor = 1.0;  // higher partials of struck things die sooner
};

struct Note {
  double start = 0.0;  // seconds into the buffer
  double length = 0.2;
  Curve frequency = Constant(440.0);
  std::vector<Partial> partials = {{1.0, 1.0}};
  Envelope envelope;
  double gain = 1.0;
  double vibratoDepth = 0.0;   // fraction of the frequency
  double vibratoRate = 5.5;    // Hz
  double vibratoDelay = 0.15;  // seconds before the vibrato fades in
};

// Adds `sample` at index `i`; a looping buffer wraps tails around to the start, which is what makes the loop
// seamless.
void AddAt(Buffer& out, long i, double sample, bool wrap) {
  const long n = static_cast<long>(out.size());
  if (wrap) i = ((i % n) + n) % n;
  if (i >= 0 && i < n) out[static_cast<size_t>(i)] += static_cast<float>(sample);
}

void Play(Buffer& out, const Note& note, bool wrap = false) {
  std::vector<double> phases(note.partials.size(), 0.0);
  const long first = std::lround(note.start * kRate);
  const long count = std::lround(note.length * kRate);
  for (long k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / kRate;
    double f = note.frequency(t);
    if (note.vibratoDepth > 0.0) {
      const double fadeIn = std::clamp((t - note.vibratoDelay) / 0.2, 0.0, 1.0);
      f *= 1.0 + note.vibratoDepth * fadeIn * std::sin(kTwoPi * note.vibratoRate * t);
    }
    double sample = 0.0;
    for (size_t p = 0; p < note.partials.size(); ++p) {
      const Partial& partial = note.partials[p];
      const double pf = f * partial.ratio;
      if (pf >= kRate * 0.45) continue;  // above Nyquist it would fold back as noise
      phases[p] += kTwoPi * pf / kRate;
      double amp = partial.amplitude;
      if (note.envelope.decay > 0.0 && partial.decayFactor != 1.0 && t > note.envelope.attack)
        amp *= std::exp(-(t - note.envelope.attack) * (partial.decayFactor - 1.0) / note.envelope.decay);
      sample += amp * std::sin(phases[p]);
    }
    AddAt(out, first + k, note.gain * note.envelope.At(t, note.length) * sample, wrap);
  }
}

// Second-order filter (the usual audio-cookbook biquad); coefficients are recomputed per sample so the cut-off can
// sweep.
class Biquad {
 public:
  enum class Kind { Lowpass, Highpass, Bandpass };
  Biquad(Kind kind, double q) : kind_(kind), q_(q) {}

  double Process(double x, double cutoff) {
    const double w = kTwoPi * std::clamp(cutoff, 10.0, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2.0 * q_);
    const double c = std::cos(w);
    double b0, b1, b2;
    switch (kind_) {
      case Kind::Lowpass:
        b0 = (1.0 - c) / 2.0, b1 = 1.0 - c, b2 = (1.0 - c) / 2.0;
        break;
      case Kind::Highpass:
        b0 = (1.0 + c) / 2.0, b1 = -(1.0 + c), b2 = (1.0 + c) / 2.0;
        break;
      default:  // band-pass with 0 dB peak gain
        b0 = alpha, b1 = 0.0, b2 = -alpha;
        break;
    }
    const double a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;
    const double y = (b0 * x + b1 * x1_ + b2 * x2_ - a1 * y1_ - a2 * y2_) / a0;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  Kind kind_;
  double q_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct NoiseBurst {
  double start = 0.0;
  double length = 0.1;
  Biquad::Kind filter = Biquad::Kind::Bandpass;
  Curve cutoff = Constant(1000.0);
  double q = 0.7;
  Envelope envelope;
  double gain = 1.0;
};

void Play(Buffer& out, const NoiseBurst& burst, Rng& rng, bool wrap = false) {
  Biquad filter(burst.filter, burst.q);
  const long first = std::lround(burst.start * kRate);
  const long count = std::lround(burst.length * kRate);
  for (long k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / kRate;
    const double y = filter.Process(rng.Signed(), burst.cutoff(t));
    AddAt(out, first + k, burst.gain * burst.envelope.At(t, burst.length) * y, wrap);
  }
}

Buffer Silence(double seconds) { return Buffer(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f); }

void RemoveRumble(Buffer& buffer) {
  Biquad highpass(Biquad::Kind::Highpass, 0.707);
  for (float& s : buffer) s = static_cast<float>(highpass.Process(s, 30.0));
}

void Normalise(Buffer& buffer, double peakDb) {
  float peak = 0.0f;
  for (float s : buffer) peak = std::max(peak, std::abs(s));
  if (peak <= 0.0f) return;
  const float scale = static_cast<float>(std::pow(10.0, peakDb / 20.0)) / peak;
  for (float& s : buffer) s *= scale;
}

// A short fade at each end of a one-shot, so a filter's ringing never ends on a step.
void FadeEnds(Buffer& buffer, double in, double out) {
  const size_t n = buffer.size();
  const size_t a = std::min(n, static_cast<size_t>(in * kRate));
  const size_t b = std::min(n, static_cast<size_t>(out * kRate));
  for (size_t i = 0; i < a; ++i) buffer[i] *= static_cast<float>(i) / a;
  for (size_t i = 0; i < b; ++i) buffer[n - 1 - i] *= static_cast<float>(i) / b;
}

Buffer FinishOneShot(Buffer buffer) {
  RemoveRumble(buffer);
  FadeEnds(buffer, 0.002, 0.015);
  Normalise(buffer, -3.0);
  return buffer;
}

void WriteLe(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const Buffer& buffer) {
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.size() * 2);
  out.write("RIFF", 4);
  WriteLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  WriteLe(out, 16, 4);  // fmt chunk size
  WriteLe(out, 1, 2);   // integer PCM
  WriteLe(out, 1, 2);   // mono
  WriteLe(out, kRate, 4);
  WriteLe(out, kRate * 2, 4);  // bytes per second
  WriteLe(out, 2, 2);          // bytes per frame
  WriteLe(out, 16, 2);         // bits per sample
  out.write("data", 4);
  WriteLe(out, dataBytes, 4);
  for (float s : buffer) {
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    WriteLe(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xFFFFu, 2);
  }
  return static_cast<bool>(out);
}

// A struck metal bar: the partials of a small bell, slightly detuned pairs so it shimmers.
std::vector<Partial> BellPartials() {
  return {{1.0, 1.0}, {1.004, 0.6}, {2.0, 0.35, 1.6}, {2.76, 0.5, 2.2}, {4.07, 0.25, 3.0}, {5.4, 0.15, 4.0}};
}

// Cash-register "ka-ching": a short mechanical clack, then two bright bell strikes a fourth apart.
Buffer Purchase() {
  Buffer out = Silence(0.85);
  Rng rng(11);
  Play(out,
       NoiseBurst{.start = 0.0,
                  .length = 0.05,
                  .cutoff = Constant(2200.0),
                  .q = 1.2,
                  .envelope = {.attack = 0.001, .decay = 0.008, .release = 0.01},
                  .gain = 1.6},
       rng);
  Play(out, Note{.start = 0.0,
                 .length = 0.06,
                 .frequency = Glide(260.0, 140.0, 0.04),
                 .envelope = {.attack = 0.001, .decay = 0.015, .release = 0.01},
                 .gain = 0.5});
  for (auto [start, note, gain] : {std::tuple{0.07, 91, 0.55}, std::tuple{0.15, 96, 0.65}}) {
    Play(out, Note{.start = start,
                   .length = 0.85 - start,
                   .frequency = Constant(MidiToHz(note)),
                   .partials = BellPartials(),
                   .envelope = {.attack = 0.002, .decay = 0.22, .release = 0.1},
                   .gain = gain});
  }
  return FinishOneShot(out);
}

// Rounded tone: a sine with a little second and third harmonic, warmer than a pure beep and softer than a square.
std::vector<Partial> SoftPartials() { return {{1.0, 1.0}, {2.0, 0.25, 1.5}, {3.0, 0.12, 2.0}}; }

// Good gate or tile: three quick notes rising up a major triad, the last one ringing briefly.
Buffer Positive() {
  Buffer out = Silence(0.32);
  const int notes[] = {84, 88, 91};  // C6 E6 G6
  for (int i = 0; i < 3; ++i) {
    const double start = 0.045 * i;
    const double f = MidiToHz(notes[i]);
    Play(out, Note{.start = start,
                   .length = i == 2 ? 0.32 - start : 0.09,
                   .frequency = Glide(f * 0.97, f, 0.02),
                   .partials = SoftPartials(),
                   .envelope = {.attack = 0.003, .decay = i == 2 ? 0.09 : 0.05, .release = 0.03},
                   .gain = 0.8});
  }
  return FinishOneShot(out);
}

// Bad gate: a soft two-step fall, low-passed so it disappoints without scolding.
Buffer Negative() {
  Buffer out = Silence(0.42);
  const std::tuple<double, int, double> steps[] = {{0.0, 67, 0.14}, {0.12, 62, 0.30}};  // G4, then D4
  for (auto [start, note, length] : steps) {
    const double f = MidiToHz(note);
    Play(out, Note{.start = start,
                   .length = length,
                   .frequency = Glide(f, f * 0.94, length),
                   .partials = {{1.0, 1.0}, {2.0, 0.15, 1.5}, {3.0, 0.1, 2.0}},
                   .envelope = {.attack = 0.008, .decay = 0.12, .release = 0.05},
                   .gain = 0.8});
  }
  return FinishOneShot(out);
}

// A slab set down on water: a short low thump with a damp knock and the faintest drip. It repeats several times a
// second on the finish run, so it is short and has no bright edge.
Buffer Lay() {
  Buffer out = Silence(0.16);
  Rng rng(23);
  Play(out, Note{.start = 0.0,
                 .length = 0.14,
                 .frequency = Glide(190.0, 75.0, 0.07),
                 .partials = {{1.0, 1.0}, {2.0, 0.2, 2.0}},
                 .envelope = {.attack = 0.0015, .decay = 0.035, .release = 0.03},
                 .gain = 1.0});
  Play(out,
       NoiseBurst{.start = 0.0,
                  .length = 0.05,
                  .filter = Biquad::Kind::Lowpass,
                  .cutoff = Glide(1600.0, 500.0, 0.04),
                  .envelope = {.attack = 0.001, .decay = 0.01, .release = 0.01},
                  .gain = 0.5},
       rng);
  Play(out, Note{.start = 0.03,
                 .length = 0.05,
                 .frequency = Glide(700.0, 1150.0, 0.04),
                 .envelope = {.attack = 0.003, .decay = 0.015, .release = 0.015},
                 .gain = 0.12});
  return FinishOneShot(out);
}

// Falling into the water: a noisy splash whose band sinks as the spray settles, a low body for the weight of the
// car, and a few bubbles rising after it.
Buffer Splash() {
  Buffer out = Silence(1.0);
  Rng rng(37);
  Play(out,
       NoiseBurst{.start = 0.0,
                  .length = 0.95,
                  .cutoff = Glide(2800.0, 450.0, 0.6),
                  .q = 0.6,
                  .envelope = {.attack = 0.006, .decay = 0.2, .release = 0.2},
                  .gain = 2.4},
       rng);
  Play(out,
       NoiseBurst{.start = 0.01,
                  .length = 0.4,
                  .filter = Biquad::Kind::Highpass,
                  .cutoff = Constant(5000.0),
                  .envelope = {.attack = 0.004, .decay = 0.07, .release = 0.1},
                  .gain = 0.35},
       rng);
  Play(out, Note{.start = 0.0,
                 .length = 0.5,
                 .frequency = Glide(120.0, 45.0, 0.3),
                 .envelope = {.attack = 0.004, .decay = 0.12, .release = 0.1},
                 .gain = 0.5});
  for (int i = 0; i < 7; ++i) {
    const double start = 0.18 + 0.09 * i + rng.Range(0.0, 0.05);
    const double f = rng.Range(450.0, 1000.0);
    Play(out, Note{.start = start,
                   .length = 0.05,
                   .frequency = Glide(f, f * 1.7, 0.04),
                   .envelope = {.attack = 0.002, .decay = 0.02, .release = 0.015},
                   .gain = 0.14 * (1.0 - i / 9.0)});
  }
  return FinishOneShot(out);
}

// Bricks thrown in a burst: an airy whoosh that swells and falls, then a clatter of fired-clay knocks that thins
// out as they land.
Buffer BricksCast() {
  Buffer out = Silence(1.15);
  Rng rng(41);
  Play(out,
       NoiseBurst{.start = 0.0,
                  .length = 0.5,
                  .cutoff = [](double t) { return 350.0 + 2600.0 * std::sin(std::numbers::pi * t / 0.5); },
                  .q = 1.4,
                  .envelope = {.attack = 0.18, .decay = 0.0, .release = 0.3},
                  .gain = 0.8},
       rng);
  double t = 0.26;
  for (int i = 0; i < 14; ++i) {
    const double strength = (1.0 - 0.05 * i) * rng.Range(0.6, 1.0);
    const double f = rng.Range(1300.0, 2900.0);
    Play(out,
         NoiseBurst{.start = t,
                    .length = 0.06,
                    .cutoff = Constant(f),
                    .q = 5.0,
                    .envelope = {.attack = 0.0008, .decay = rng.Range(0.012, 0.025), .release = 0.02},
                    .gain = 2.2 * strength},
         rng);
    Play(out, Note{.start = t,
                   .length = 0.05,
                   .frequency = Constant(f * 0.5),
                   .partials = {{1.0, 1.0}, {2.3, 0.5, 1.8}},
                   .envelope = {.attack = 0.0008, .decay = 0.012, .release = 0.02},
                   .gain = 0.25 * strength});
    // Landings bunch up and spread out, never on a grid.
    t += rng.Uniform() < 0.3 ? rng.Range(0.008, 0.02) : rng.Range(0.03, 0.09);
  }
  return FinishOneShot(out);
}

// Button tap: a small wooden tick with a soft pitched knock under it, short enough for quick menu taps.
Buffer Tap() {
  Buffer out = Silence(0.09);
  Rng rng(71);
  Play(out,
       NoiseBurst{.start = 0.0,
                  .length = 0.03,
                  .cutoff = Constant(3200.0),
                  .q = 2.0,
                  .envelope = {.attack = 0.0005, .decay = 0.004, .release = 0.01},
                  .gain = 1.2},
       rng);
  Play(out, Note{.start = 0.0,
                 .length = 0.08,
                 .frequency = Glide(1250.0, 900.0, 0.03),
                 .partials = {{1.0, 1.0}, {2.7, 0.3, 3.0}},
                 .envelope = {.attack = 0.001, .decay = 0.018, .release = 0.02},
                 .gain = 0.6});
  return FinishOneShot(out);
}

// A floating number popping up: a round bubble "pip" that bends upwards.
Buffer NumberPop() {
  Buffer out = Silence(0.14);
  Play(out, Note{.start = 0.0,
                 .length = 0.13,
                 .frequency = Glide(700.0, 1400.0, 0.06),
                 .partials = SoftPartials(),
                 .envelope = {.attack = 0.003, .decay = 0.04, .release = 0.04},
                 .gain = 0.8});
  return FinishOneShot(out);
}

// The car leaving the bridge: a whoosh of air that rises with the take-off and thins out as it flies.
Buffer JumpWhoosh() {
  Buffer out = Silence(0.7);
  Rng rng(73);
  Play(out,
       NoiseBurst{
           .start = 0.0,
           .length = 0.68,
           .cutoff = [](double t) { return 500.0 + 2400.0 * std::sin(std::numbers::pi * std::min(t / 0.5, 1.0)); },
           .q = 1.1,
           .envelope = {.attack = 0.12, .decay = 0.0, .release = 0.45},
           .gain = 1.3},
       rng);
  Play(out, Note{.start = 0.0,
                 .length = 0.35,
                 .frequency = Glide(220.0, 520.0, 0.3),
                 .partials = SoftPartials(),
                 .envelope = {.attack = 0.02, .decay = 0.12, .release = 0.1},
                 .gain = 0.25});
  return FinishOneShot(out);
}

// The tenth tile: a quick run of bells up two octaves into a bright held chord, the slot machine paying out.
Buffer Jackpot() {
  constexpr double kLength = 1.4;
  Buffer out = Silence(kLength);
  const int run[] = {72, 76, 79, 84, 88, 91, 96};  // C major, C5 to C7
  for (int i = 0; i < 7; ++i) {
    const double start = 0.045 * i;
    Play(out, Note{.start = start,
                   .length = 0.3,
                   .frequency = Constant(MidiToHz(run[i])),
                   .partials = BellPartials(),
                   .envelope = {.attack = 0.002, .decay = 0.08, .release = 0.06},
                   .gain = 0.22});
  }
  for (int note : {84, 88, 91, 96}) {
    Play(out, Note{.start = 0.32,
                   .length = kLength - 0.32,
                   .frequency = Constant(MidiToHz(note)),
                   .partials = BellPartials(),
                   .envelope = {.attack = 0.003, .decay = 0.35, .release = 0.3},
                   .gain = 0.2,
                   .vibratoDepth = 0.004,
                   .vibratoRate = 7.0,
                   .vibratoDelay = 0.1});
  }
  return FinishOneShot(out);
}

// One step of coins counting up: a tiny bright coin tick; it repeats quickly, so it is short and soft.
Buffer CoinTick() {
  Buffer out = Silence(0.08);
  Play(out, Note{.start = 0.0,
                 .length = 0.075,
                 .frequency = Constant(MidiToHz(100)),
                 .partials = BellPartials(),
                 .envelope = {.attack = 0.001, .decay = 0.02, .release = 0.02},
                 .gain = 0.8});
  return FinishOneShot(out);
}

// Coins flying into the purse: a shower of small coin clinks that lands on one bright ring.
Buffer CoinsIn() {
  constexpr double kLength = 0.8;
  Buffer out = Silence(kLength);
  Rng rng(79);
  double t = 0.0;
  for (int i = 0; i < 9; ++i) {
    Play(out, Note{.start = t,
                   .length = 0.12,
                   .frequency = Constant(MidiToHz(93 + static_cast<int>(rng.Range(0.0, 8.0)))),
                   .partials = BellPartials(),
                   .envelope = {.attack = 0.001, .decay = 0.03, .release = 0.03},
                   .gain = 0.25 + 0.03 * i});
    t += rng.Range(0.025, 0.05);
  }
  Play(out, Note{.start = t,
                 .length = kLength - t,
                 .frequency = Constant(MidiToHz(96)),
                 .partials = BellPartials(),
                 .envelope = {.attack = 0.002, .decay = 0.15, .release = 0.12},
                 .gain = 0.5});
  return FinishOneShot(out);
}

// The continue offer: a hopeful question, two soft notes up a fourth with a little shimmer on the second.
Buffer ContinueOffer() {
  Buffer out = Silence(0.6);
  const std::tuple<double, int, double> steps[] = {{0.0, 72, 0.2}, {0.14, 77, 0.46}};  // C5, then F5
  for (auto [start, note, length] : steps) {
    const double f = MidiToHz(note);
    Play(out, Note{.start = start,
                   .length = length,
                   .frequency = Glide(f * 0.98, f, 0.03),
                   .partials = SoftPartials(),
                   .envelope = {.attack = 0.006, .decay = 0.18, .release = 0.08},
                   .gain = 0.8,
                   .vibratoDepth = 0.006,
                   .vibratoDelay = 0.1});
  }
  return FinishOneShot(out);
}

// Brassy: many harmonics falling off gently.
std::vector<Partial> BrassPartials() {
  std::vector<Partial> partials;
  for (int h = 1; h <= 8; ++h) partials.push_back({static_cast<double>(h), 1.0 / (h * 1.3), 1.0 + 0.25 * (h - 1)});
  return partials;
}

// Level cleared: a quick rising arpeggio into a held major chord, with a little sparkle on top.
Buffer Fanfare() {
  constexpr double kLength = 1.55;
  Buffer out = Silence(kLength);
  Rng rng(53);
  const int lead[] = {72, 76, 79};  // C5 E5 G5, then the chord
  for (int i = 0; i < 3; ++i) {
    const double start = 0.11 * i;
    Play(out, Note{.start = start,
                   .length = 0.13,
                   .frequency = Constant(MidiToHz(lead[i])),
                   .partials = BrassPartials(),
                   .envelope = {.attack = 0.012, .decay = 0.2, .release = 0.04},
                   .gain = 0.35});
  }
  for (int note : {60, 72, 76, 79, 84}) {
    Play(out, Note{.start = 0.33,
                   .length = kLength - 0.33,
                   .frequency = Constant(MidiToHz(note)),
                   .partials = BrassPartials(),
                   .envelope = {.attack = 0.02, .decay = 0.7, .release = 0.35},
                   .gain = note == 84 ? 0.3 : 0.2,
                   .vibratoDepth = 0.006,
                   .vibratoDelay = 0.25});
  }
  const int sparkle[] = {96, 100, 103, 108, 103, 100, 108};
  for (int i = 0; i < 7; ++i) {
    Play(out, Note{.start = 0.36 + 0.1 * i + rng.Range(0.0, 0.03),
                   .length = 0.3,
                   .frequency = Constant(MidiToHz(sparkle[i])),
                   .partials = BellPartials(),
                   .envelope = {.attack = 0.002, .decay = 0.08, .release = 0.05},
                   .gain = 0.08});
  }
  return FinishOneShot(out);
}

// The tunes' eight bars: I-V-vi-IV / I-V-IV-V in F major, at 120 beats a minute (exactly 16 s).
constexpr double kBeat = 0.5;
constexpr int kBars = 8;
struct Chord {
  int root;      // MIDI note of the bass
  int tones[3];  // the triad, around middle C
};
constexpr Chord kChords[kBars] = {
    {41, {65, 69, 72}},  // F
    {36, {64, 67, 72}},  // C
    {38, {62, 65, 69}},  // Dm
    {34, {62, 65, 70}},  // Bb
    {41, {65, 69, 72}},  // F
    {36, {64, 67, 72}},  // C
    {34, {62, 65, 70}},  // Bb
    {36, {64, 67, 72}},  // C
};

// Background tune of the menus: the eight bars with a melody over them. Every part is mixed into the buffer modulo its
// length, so tails of the last bar ring on into the first: the loop has no seam.
Buffer Background() {
  Buffer out = Silence(kBars * 4 * kBeat);
  Rng rng(67);

  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kChords[bar];
    const double barStart = bar * 4 * kBeat;

    for (int tone : chord.tones) {
      Play(out,
           Note{.start = barStart,
                .length = 4 * kBeat + 0.35,
                .frequency = Constant(MidiToHz(tone - 12)),
                .partials = {{1.0, 1.0}, {1.003, 0.8}, {2.0, 0.2}, {3.0, 0.06}},
                .envelope = {.attack = 0.35, .decay = 0.0, .release = 0.5},
                .gain = 0.05},
           true);
    }
    for (int half = 0; half < 2; ++half) {
      Play(out,
           Note{.start = barStart + half * 2 * kBeat,
                .length = 2 * kBeat,
                .frequency = Constant(MidiToHz(chord.root + (half == 1 ? 12 : 0))),
                .partials = {{1.0, 1.0}, {2.0, 0.3, 1.5}},
                .envelope = {.attack = 0.01, .decay = 0.5, .release = 0.1},
                .gain = 0.14},
           true);
    }
    // A plucked, kalimba-like arpeggio over the triad in eighths.
    const int pattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    const int ladder[5] = {chord.tones[0], chord.tones[1], chord.tones[2], chord.tones[0] + 12, chord.tones[1] + 12};
    for (int step = 0; step < 8; ++step) {
      Play(out,
           Note{.start = barStart + step * kBeat / 2,
                .length = 0.6,
                .frequency = Constant(MidiToHz(ladder[pattern[step]])),
                .partials = {{1.0, 1.0}, {3.0, 0.12, 3.0}, {4.2, 0.05, 4.0}},
                .envelope = {.attack = 0.003, .decay = 0.16, .release = 0.12},
                .gain = step % 2 == 0 ? 0.1 : 0.075},
           true);
    }
    // A light shaker on the off-beats keeps the tune moving without a drum kit.
    for (int beat = 0; beat < 4; ++beat) {
      Play(out,
           NoiseBurst{.start = barStart + beat * kBeat + kBeat / 2,
                      .length = 0.06,
                      .filter = Biquad::Kind::Highpass,
                      .cutoff = Constant(6500.0),
                      .envelope = {.attack = 0.004, .decay = 0.018, .release = 0.02},
                      .gain = 0.05},
           rng, true);
    }
  }

  // Melody, in beats from the start of the loop: (start, MIDI note, length).
  const std::tuple<double, int, double> melody[] = {
      {0, 72, 1},  {1, 77, 1},  {2, 81, 2},                // F
      {4, 79, 1},  {5, 76, 1},  {6, 72, 2},                // C
      {8, 74, 1},  {9, 77, 1},  {10, 81, 1}, {11, 79, 1},  // Dm
      {12, 77, 3}, {15, 74, 1},                            // Bb
      {16, 72, 1}, {17, 77, 1}, {18, 81, 1}, {19, 84, 1},  // F
      {20, 79, 2}, {22, 76, 2},                            // C
      {24, 74, 1}, {25, 77, 1}, {26, 79, 1}, {27, 77, 1},  // Bb
      {28, 76, 3},                                         // C, resolving into the F of bar one
  };
  for (auto [beat, note, beats] : melody) {
    Play(out,
         Note{.start = beat * kBeat,
              .length = beats * kBeat,
              .frequency = Constant(MidiToHz(note)),
              .partials = {{1.0, 1.0}, {2.0, 0.18}, {3.0, 0.06}},
              .envelope = {.attack = 0.025, .decay = 0.0, .release = 0.09},
              .gain = 0.11,
              .vibratoDepth = 0.004,
              .vibratoRate = 5.0,
              .vibratoDelay = 0.2},
         true);
  }

  Normalise(out, -8.0);
  return out;
}

// Background tune of the runs: the same eight bars, livelier and without the melody (the run's effects are its tune):
// a soft kick on every beat, a clap on two and four, eighth-note hats, a pumping bass and a sixteenth-note pluck.
// Same key and tempo as the menus' tune, so the cross-fade between them stays in tune. Seamless like it.
Buffer RunBackground() {
  Buffer out = Silence(kBars * 4 * kBeat);
  Rng rng(83);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kChords[bar];
    const double barStart = bar * 4 * kBeat;
    for (int beat = 0; beat < 4; ++beat) {
      const double at = barStart + beat * kBeat;
      Play(out,
           Note{.start = at,
                .length = 0.22,
                .frequency = Glide(130.0, 48.0, 0.08),
                .envelope = {.attack = 0.002, .decay = 0.07, .release = 0.05},
                .gain = 0.3},
           true);
      if (beat % 2 == 1)
        Play(out,
             NoiseBurst{.start = at,
                        .length = 0.16,
                        .cutoff = Constant(1800.0),
                        .q = 0.9,
                        .envelope = {.attack = 0.002, .decay = 0.04, .release = 0.05},
                        .gain = 0.4},
             rng, true);
      for (int half = 0; half < 2; ++half)
        Play(out,
             NoiseBurst{.start = at + half * kBeat / 2,
                        .length = 0.05,
                        .filter = Biquad::Kind::Highpass,
                        .cutoff = Constant(7000.0),
                        .envelope = {.attack = 0.002, .decay = 0.012, .release = 0.02},
                        .gain = half == 1 ? 0.12 : 0.07},
             rng, true);
    }
    for (int eighth = 0; eighth < 8; ++eighth)
      Play(out,
           Note{.start = barStart + eighth * kBeat / 2,
                .length = 0.22,
                .frequency = Constant(MidiToHz(chord.root + (eighth % 2 == 1 ? 12 : 0))),
                .partials = {{1.0, 1.0}, {2.0, 0.35, 1.5}, {3.0, 0.1, 2.0}},
                .envelope = {.attack = 0.006, .decay = 0.12, .release = 0.06},
                .gain = 0.22},
           true);
    const int ladder[4] = {chord.tones[0] + 12, chord.tones[1] + 12, chord.tones[2] + 12, chord.tones[1] + 12};
    for (int step = 0; step < 16; ++step)
      Play(out,
           Note{.start = barStart + step * kBeat / 4,
                .length = 0.25,
                .frequency = Constant(MidiToHz(ladder[step % 4])),
                .partials = {{1.0, 1.0}, {3.0, 0.1, 3.0}},
                .envelope = {.attack = 0.002, .decay = 0.07, .release = 0.06},
                .gain = step % 4 == 0 ? 0.09 : 0.06},
           true);
  }
  Normalise(out, -8.0);
  return out;
}

struct SoundEntry {
  std::string name;
  Buffer (*make)();
  double volume;
  double volumeVariance;
  double pitchVariance;
  bool loop;
  double retrigger = 0.0;  // seconds: a replay sooner than this joins the one ringing
  int pitchClimb = 0;      // semitones a quick run of replays climbs
};

// The table's keys for a sound that repeats quickly; none for one that always restarts.
std::string Repeats(const SoundEntry& s) {
  if (s.retrigger <= 0.0 && s.pitchClimb == 0) return "";
  char text[96];
  std::snprintf(text, sizeof text, ", \"retrigger\": %.2f, \"pitchClimb\": %d", s.retrigger, s.pitchClimb);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
  if (help || argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: make_sounds <assets dir>\n");
    if (help) return 0;
    return 2;
  }
  const std::filesystem::path assets = argv[1];
  std::filesystem::create_directories(assets / "Sounds");
  std::filesystem::create_directories(assets / "Data");

  // Volumes even out the loudness of the effects (the loudest 100 ms of each, -18 dBFS after the volume; the sounds
  // that repeat quickly, taps, slabs, numbers and the counting tick, sit 3 dB lower) and keep the tune (its whole-loop
  // level) 10 dB under them, with room for the busiest moment's sounds all at once under -1 dBFS. The tune keeps
  // its pitch exact: a spread would put it out of key. The slab climbs a semitone a slab, heard at most 12 times a
  // second however fast the bridge is laid.
  const SoundEntry sounds[] = {
      {"购买", Purchase, 0.59, 0.1, 0.06, false},
      {"True", Positive, 0.48, 0.1, 0.1, false},
      {"False", Negative, 0.36, 0.1, 0.08, false},
      {"铺设", Lay, 0.46, 0.2, 0.15, false, 0.08, 12},
      {"落水", Splash, 0.64, 0.1, 0.1, false},
      {"BricksCast", BricksCast, 0.64, 0.1, 0.1, false},
      {"通关", Fanfare, 0.53, 0.0, 0.0, false},
      {"BG", Background, 0.41, 0.0, 0.0, true},
      {"BGRun", RunBackground, 0.64, 0.0, 0.0, true},
      {"Tap", Tap, 0.77, 0.1, 0.08, false},
      {"Number", NumberPop, 0.42, 0.1, 0.1, false, 0.06, 7},
      {"Jump", JumpWhoosh, 0.62, 0.1, 0.08, false},
      {"Jackpot", Jackpot, 0.76, 0.0, 0.0, false},
      {"CoinTick", CoinTick, 0.83, 0.1, 0.05, false, 0.05, 12},
      {"CoinsIn", CoinsIn, 0.63, 0.1, 0.05, false},
      {"Continue", ContinueOffer, 0.44, 0.05, 0.0, false},
  };

  std::string json = "{\n  \"sounds\": [\n";
  for (size_t i = 0; i < std::size(sounds); ++i) {
    const SoundEntry& s = sounds[i];
    const Buffer buffer = s.make();
    const std::filesystem::path path = assets / "Sounds" / (s.name + ".wav");
    if (!WriteWav(path, buffer)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %.2f s\n", path.c_str(), static_cast<double>(buffer.size()) / kRate);
    char line[384];
    std::snprintf(line, sizeof line,
                  "    {\"name\": \"%s\", \"clip\": \"Sounds/%s\", \"volume\": %.2f, \"volumeVariance\": %.2f, "
                  "\"pitch\": 1.0, \"pitchVariance\": %.2f, \"loop\": %s%s}%s\n",
                  s.name.c_str(), s.name.c_str(), s.volume, s.volumeVariance, s.pitchVariance,
                  s.loop ? "true" : "false", Repeats(s).c_str(), i + 1 < std::size(sounds) ? "," : "");
    json += line;
  }
  json += "  ]\n}\n";
  std::ofstream(assets / "Data" / "AudioData.json") << json;
  return 0;
}
