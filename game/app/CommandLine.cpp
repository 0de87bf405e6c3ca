/*
 * Turns the argument list into a CommandLine or an error text. One table, Flags, drives both ways:
 * Parse looks up each option there and calls the entry's apply to check and store the value, and
 * Usage prints the same entries, so a new row is parsed and documented together. The first bad
 * argument ends the parse with nullopt.
 */
#include "game/app/CommandLine.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

struct Flag {
  const char* name;
  const char* value;  // null for a switch
  const char* help;
  // Checks and stores the value, returning false to refuse it; a switch gets an empty string.
  std::function<bool(CommandLine&, const std::string&)> apply;
};

bool ParseFloat(const std::string& text, float& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be used up, so "1.5x" fails; isfinite turns away "inf" and "nan", which
  // from_chars accepts.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
#else
  // Standard libraries without a float from_chars (the browser build's): strtof,
  // held to the same plain decimal form ("-1.5", "2e3"; no spaces, signs or hex).
  const bool plain = !text.empty() && text.find_first_not_of("0123456789.eE-+") == std::string::npos &&
                     text.front() != '+' && text.find_first_of("0123456789") != std::string::npos;
  if (!plain) return false;
  char* end = nullptr;
  // strtof sets errno on a range error but never clears it, so an old value would fail a good
  // number.
  errno = 0;
  out = std::strtof(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

// Game seconds of a headless run or a screenshot: a frame count of the 1/60 s step must fit
// an int. A million seconds is eleven days of play.
bool ParseGameSeconds(const std::string& text, float& out, bool zeroAllowed) {
  // --at accepts 0, while --seconds must be above it; the upper limit itself is allowed.
  return ParseFloat(text, out) && (zeroAllowed ? out >= 0 : out > 0) && out <= CommandLine::kLongestRun;
}

// from_chars refuses a minus sign for an unsigned type and reports overflow, so "-1" and
// "18446744073709551616" both fail.
bool ParseU64(const std::string& text, std::uint64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Built once on the first call and never changed, which keeps the Flag pointer in Parse valid. The
// row order is the order of the help text.
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {"--help", nullptr, "show this help and exit", [](CommandLine& c, const std::string&) { return c.help = true; }},
      {"--headless", nullptr, "run without a window, with a fixed frame time",
       [](CommandLine& c, const std::string&) { return c.headless = true; }},
      {"--seconds", "S", "headless: game seconds to run (default 5, at most 1000000)",
       [](CommandLine& c, const std::string& v) { return ParseGameSeconds(v, c.seconds, false); }},
      {"--seed", "N", "seed the game's random numbers (default: from the device)",
       [](CommandLine& c, const std::string& v) {
         std::uint64_t s = 0;
         if (!ParseU64(v, s)) return false;
         c.seed = s;
         return true;
       }},
      {"--data-dir", "DIR", "where progress is stored (default $XDG_DATA_HOME/slabway)",
       [](CommandLine& c, const std::string& v) { return !(c.dataDir = v).empty(); }},
      {"--demo-run", nullptr, "start a run at once, as the play button does, without the screens",
       [](CommandLine& c, const std::string&) { return c.demoRun = true; }},
      {"--autoplay", nullptr, "a bot plays: it taps play and steers through the better gate of every pair",
       [](CommandLine& c, const std::string&) { return c.autoplay = true; }},
      {"--runs", "N", "--autoplay: how many runs to play (default 1); one line per run on stdout",
       [](CommandLine& c, const std::string& v) {
         std::uint64_t n = 0;
         // The range is checked in 64 bits before the cast: 4294967297 would otherwise become 1 as
         // a 32-bit int.
         if (!ParseU64(v, n) || n < 1 || n > 1000) return false;
         c.runs = static_cast<int>(n);
         return true;
       }},
      {"--stats", nullptr,
       "--autoplay: after every run a line with the process's resident memory and the run's frame times",
       [](CommandLine& c, const std::string&) { return c.stats = true; }},
      {"--mute", nullptr, "play without sound", [](CommandLine& c, const std::string&) { return c.mute = true; }},
      {"--lang", "en|zh", "play in this language instead of the device's",
       [](CommandLine& c, const std::string& v) {
         // Stored before it is checked, which does no harm: a false result makes Parse drop the
         // whole object.
         c.language = v;
         return v == "en" || v == "zh";
       }},
      {"--dev", nullptr, "a development build: the ad SDK's mediation debugger shows once the SDK is ready",
       [](CommandLine& c, const std::string&) { return c.dev = true; }},
      {"--assets", "DIR", "the assets folder (default: the build's assets/)",
       [](CommandLine& c, const std::string& v) { return !(c.assetsDir = v).empty(); }},
      {"--screenshot", "FILE", "render offscreen (no display needed) and write one frame as a PNG",
       [](CommandLine& c, const std::string& v) { return !(c.screenshot = v).empty(); }},
      {"--at", "SECONDS", "--screenshot: the game time of that frame (default 1, at most 1000000)",
       [](CommandLine& c, const std::string& v) { return ParseGameSeconds(v, c.screenshotAt, true); }},
  };
  return flags;
}

}  // namespace

// Writes error only on failure. Names must match exactly, so "--lang=en" is unknown; a repeated
// option keeps its last value; --help doesn't stop the parse, so later arguments are still
// checked.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine result;
  bool atGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const Flag* flag = nullptr;
    for (const auto& f : Flags())
      if (args[i] == f.name) flag = &f;
    if (!flag) {
      error = "unknown option \"" + args[i] + "\"";
      return std::nullopt;
    }
    std::string value;
    if (flag->value) {
      if (i + 1 >= args.size()) {
        error = std::string(flag->name) + " needs a value (" + flag->value + ")";
        return std::nullopt;
      }
      // The next argument is taken whatever it looks like, and i moves past it so it isn't read as
      // an option.
      value = args[++i];
    }
    if (!flag->apply(result, value)) {
      error = "bad value \"" + value + "\" for " + flag->name + " (" + flag->help + ")";
      return std::nullopt;
    }
    atGiven = atGiven || std::string_view(flag->name) == "--at";
  }
  // Tested after the loop because --at may come before --screenshot.
  if (atGiven && result.screenshot.empty()) {
    error = "--at only goes with --screenshot FILE";
    return std::nullopt;
  }
  return result;
}

std::string CommandLine::Usage() {
  std::string text =
      "Usage: slabway [options]\n\nSlabway: drive, steer through the gates, bridge the water.\n\nOptions:\n";
  for (const auto& f : Flags()) {
    std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
    // Help texts start at column 22, or two spaces after a longer entry: "  --screenshot FILE" is
    // 19 long and gets 3 spaces.
    left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
    text += left + f.help + "\n";
  }
  return text;
}
