/*
 * Turns the program's arguments into a CommandLine, or into one error message when something does
 * not fit. A table pairs a flag's name and help with a function that checks the value and stores
 * it; Parse looks arguments up there, and Usage prints its text from the same rows. Parse first
 * applies the arguments from left to right and notes which flags were given, then refuses
 * combinations that contradict each other. Since that second step comes after the loop, the order
 * of the flags does not matter to it.
 */
#include "game/host/CommandLine.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string_view>

namespace {

struct Flag {
  const char* name;
  // Non-null means the flag requires a value; the text is then the placeholder in the help and in
  // the "needs a value" error.
  const char* value;  // null for a switch
  const char* help;
  // Checks the text and stores it, returning false to refuse; a switch gets an empty string. It
  // may write the field before refusing, because Parse then drops the whole result.
  std::function<bool(CommandLine&, const std::string&)> apply;
};

bool ParseFloat(const std::string& text, float& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars succeeds on a valid prefix, so the end check is what refuses "5s"; isfinite refuses
  // "inf" and "nan", which from_chars accepts.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
#else
  // Standard libraries without a float from_chars (the browser build's): strtof,
  // held to the same plain decimal form ("-1.5", "2e3"; no spaces, signs or hex).
  const bool plain = !text.empty() && text.find_first_not_of("0123456789.eE-+") == std::string::npos &&
                     text.front() != '+' && text.find_first_of("0123456789") != std::string::npos;
  if (!plain) return false;
  char* end = nullptr;
  // strtof signals a range error through errno but never clears it, so a leftover value would make
  // a good number look bad.
  errno = 0;
  out = std::strtof(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

// Game seconds of a headless run or a screenshot: a frame count of the 1/60 s step must fit
// an int. A million seconds is eleven days of play.
bool ParseGameSeconds(const std::string& text, float& out, bool zeroAllowed) {
  // At the limit the run is 1,000,000 x 60 = 60,000,000 frames. Zero is a valid moment for --at,
  // while --seconds must be above it.
  return ParseFloat(text, out) && (zeroAllowed ? out >= 0 : out > 0) && out <= CommandLine::kLongestRun;
}

bool ParseU64(const std::string& text, std::uint64_t& out) {
  // For an unsigned type from_chars takes no sign, so "-1" is refused instead of wrapping to a
  // huge number. Empty text and values past 64 bits come back as errors in ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

const std::vector<Flag>& Flags() {
  // Built on the first call and kept until the program ends, so Parse can hold a pointer to a row
  // and views of its name.
  static const std::vector<Flag> flags = {
      {"--help", nullptr, "show this help and exit (also -h)",
       [](CommandLine& c, const std::string&) { return c.help = true; }},
      {"--version", nullptr, "show the game's version and exit",
       [](CommandLine& c, const std::string&) { return c.version = true; }},
      {"--headless", nullptr, "run without a window, with a fixed frame time",
       [](CommandLine& c, const std::string&) { return c.headless = true; }},
      {"--full-simulation", nullptr,
       "headless: also simulate what only shows (the brick stack's physics, the effects); the same game, slower",
       [](CommandLine& c, const std::string&) { return c.fullSimulation = true; }},
      {"--seconds", "S", "with --headless: game seconds to run (default 5, at most 1000000); not with --autoplay",
       [](CommandLine& c, const std::string& v) { return ParseGameSeconds(v, c.seconds, false); }},
      {"--seed", "N", "seed the game's random numbers (default: from the device)",
       [](CommandLine& c, const std::string& v) {
         std::uint64_t s = 0;
         if (!ParseU64(v, s)) return false;
         // Set only after a successful parse, so an empty optional keeps meaning that no seed was
         // given; 0 is a seed like any other.
         c.seed = s;
         return true;
       }},
      {"--data-dir", "DIR", "where progress is stored (default $XDG_DATA_HOME/slabway)",
       [](CommandLine& c, const std::string& v) { return !(c.dataDir = v).empty(); }},
      {"--demo-run", nullptr, "start a run at once, as the play button does, without the screens",
       [](CommandLine& c, const std::string&) { return c.demoRun = true; }},
      {"--autoplay", nullptr, "a bot plays: it taps play and steers through the better gate of every pair",
       [](CommandLine& c, const std::string&) { return c.autoplay = true; }},
      {"--runs", "N",
       "with --autoplay: how many runs to play (default 1); on stdout a line per run, a progress: line per change of "
       "the stored progress, and a last line with the frames played",
       [](CommandLine& c, const std::string& v) {
         std::uint64_t n = 0;
         // The range is checked on the 64-bit number, before the cast, so a huge value cannot be
         // cut down to an int that looks valid.
         if (!ParseU64(v, n) || n < 1 || n > 1000) return false;
         c.runs = static_cast<int>(n);
         return true;
       }},
      {"--stats", nullptr,
       "with --autoplay: after every run a line with the process's resident memory and the run's frame times",
       [](CommandLine& c, const std::string&) { return c.stats = true; }},
      {"--bot-misses", "SHARE",
       "with --autoplay: the bot takes the worse gate of this share of the pairs (0 to 1; default 0)",
       [](CommandLine& c, const std::string& v) {
         return ParseFloat(v, c.botMisses) && c.botMisses >= 0 && c.botMisses <= 1;
       }},
      {"--bot-steers", "gates|never|zigzag",
       "with --autoplay: how the bot steers: through the better gate of every pair (default), never (straight down "
       "the middle), or from side to side every frame",
       [](CommandLine& c, const std::string& v) {
         c.botSteers = v;
         return v == "gates" || v == "never" || v == "zigzag";
       }},
      {"--bot-no-ads", nullptr,
       "with --autoplay: the bot never chooses to watch an ad (it still closes the ones shown)",
       [](CommandLine& c, const std::string&) { return c.botNoAds = true; }},
      {"--tuning", "FILE", "balance values over assets/Data/Tuning.json (a JSON record; the balance lab's)",
       [](CommandLine& c, const std::string& v) { return !(c.tuning = v).empty(); }},
      {"--mute", nullptr, "play without sound", [](CommandLine& c, const std::string&) { return c.mute = true; }},
      {"--lang", "en|zh", "play in this language instead of the device's",
       [](CommandLine& c, const std::string& v) {
         c.language = v;
         return v == "en" || v == "zh";
       }},
      {"--dev", nullptr,
       "a development build: the ad SDK's mediation debugger shows once the SDK is ready, and a window shows "
       "frame time, FPS, draw calls and physics time",
       [](CommandLine& c, const std::string&) { return c.dev = true; }},
      {"--record", "FILE",
       "write a recording of the session to FILE (its seed, the starting progress, every frame's input) "
       "at the end, to play it again with --replay",
       [](CommandLine& c, const std::string& v) { return !(c.record = v).empty(); }},
      {"--replay", "FILE",
       "play a recording again: in a window, --headless (with the run lines), or as --screenshot at --at",
       [](CommandLine& c, const std::string& v) { return !(c.replay = v).empty(); }},
      {"--assets", "DIR",
       "the assets folder (default: the game's own, found from where the binary is: a build's assets/, an installed "
       "copy's share folder)",
       [](CommandLine& c, const std::string& v) { return !(c.assetsDir = v).empty(); }},
      {"--screenshot", "FILE",
       "render offscreen (no display needed) and write one frame as a PNG; not with --headless or --runs",
       [](CommandLine& c, const std::string& v) { return !(c.screenshot = v).empty(); }},
      {"--at", "SECONDS", "with --screenshot: the game time of that frame (default 1, at most 1000000)",
       [](CommandLine& c, const std::string& v) { return ParseGameSeconds(v, c.screenshotAt, true); }},
      {"--size", "WxH", "with --screenshot: the picture's size in pixels (default 540x960)",
       [](CommandLine& c, const std::string& v) {
         // "540x960" splits at index 3 into "540" and "960". A second x, as in "1x2x3", leaves
         // "2x3" for the height, which ParseU64 refuses, and "540x" leaves an empty height,
         // refused too.
         const size_t x = v.find('x');
         std::uint64_t w = 0, h = 0;
         if (x == std::string::npos || !ParseU64(v.substr(0, x), w) || !ParseU64(v.substr(x + 1), h)) return false;
         if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
         c.screenshotSize = {static_cast<int>(w), static_cast<int>(h)};
         return true;
       }},
  };
  return flags;
}

}  // namespace

// --help and --version only set their fields and do not end the parsing, so a bad flag after
// --help still gives an error.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine result;
  std::set<std::string_view> given;
  for (size_t i = 0; i < args.size(); ++i) {
    // "--flag value" or "--flag=value"; -h is --help.
    std::string name = args[i] == "-h" ? "--help" : args[i];
    std::optional<std::string> inlineValue;
    if (const size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      // The value is copied before the name is cut: "--seed=7" gives "7", then "--seed". The split
      // is at the first equals sign, so "--tuning=a=b" keeps "a=b" as its value.
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    const Flag* flag = nullptr;
    for (const auto& f : Flags())
      if (name == f.name) flag = &f;
    if (!flag) {
      error = "unknown option \"" + args[i] + "\"";
      return std::nullopt;
    }
    std::string value;
    // Tests whether an inline value is present, not whether it has text, so "--mute=" is refused
    // like "--mute=1".
    if (!flag->value && inlineValue) {
      error = std::string(flag->name) + " takes no value";
      return std::nullopt;
    }
    if (flag->value) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like; the increment keeps the loop from
        // reading it again as a flag.
        value = args[++i];
      } else {
        error = std::string(flag->name) + " needs a value (" + flag->value + ")";
        return std::nullopt;
      }
    }
    // A flag given twice is applied twice, and the later value replaces the earlier one.
    if (!flag->apply(result, value)) {
      error = "bad value \"" + value + "\" for " + flag->name + " (" + flag->help + ")";
      return std::nullopt;
    }
    // The set holds views, so it must be fed the table's literal; the local name is gone at the
    // end of this pass.
    given.insert(flag->name);
  }
  // A flag that would be ignored is refused, so that nobody waits for what will not happen.
  const auto refuse = [&](const char* flag, const char* why) {
    // Asks whether the flag was typed, not whether its field differs from the default: "--runs 1"
    // without --autoplay is refused although 1 is the default.
    if (!given.contains(flag)) return false;
    error = std::string(flag) + " " + why;
    return true;
  };
  // The first rule that matches sets the error and ends the chain, so the order decides which
  // message is shown. Each condition stands before its refuse call because refuse writes the error
  // as soon as the flag is present. For example, --seconds with both --headless and --autoplay
  // passes the last rule but is caught by the one before it.
  if ((result.screenshot.empty() && refuse("--at", "only goes with --screenshot FILE")) ||
      (result.screenshot.empty() &&
       refuse("--size", "only goes with --screenshot FILE (a window remembers the size it was left at)")) ||
      (!result.autoplay && refuse("--runs", "only goes with --autoplay")) ||
      (!result.screenshot.empty() &&
       refuse("--runs", "does not go with --screenshot FILE: the bot plays until the frame is drawn")) ||
      (!result.screenshot.empty() &&
       refuse("--headless", "does not go with --screenshot FILE, which draws offscreen")) ||
      (!result.autoplay && refuse("--stats", "only goes with --autoplay")) ||
      (!result.autoplay && refuse("--bot-misses", "only goes with --autoplay")) ||
      (!result.autoplay && refuse("--bot-no-ads", "only goes with --autoplay")) ||
      (!result.autoplay && refuse("--bot-steers", "only goes with --autoplay")) ||
      (result.autoplay && refuse("--seconds", "does not go with --autoplay: the bot plays --runs whole runs")) ||
      (!result.headless && refuse("--seconds", "only goes with --headless (a window plays until it is closed)")))
    return std::nullopt;
  // A replay plays what the recording holds: what would change that is refused.
  constexpr const char* kReplayTakes =
      "does not go with --replay: the recording holds the seed, the language, "
      "the progress and every input";
  // The bot's other flags need no entry: without --autoplay the rules above have refused them, and
  // --autoplay itself is refused here.
  if (!result.replay.empty())
    for (const char* flag :
         {"--record", "--autoplay", "--seed", "--lang", "--data-dir", "--demo-run", "--dev", "--seconds", "--tuning"})
      if (refuse(flag, kReplayTakes)) return std::nullopt;
  if (!result.replay.empty() &&
      refuse("--size", "does not go with --replay: the picture is the size of the recorded screen"))
    return std::nullopt;
  if (!result.record.empty() &&
      (refuse("--screenshot", "does not go with --record (replay the recording to a screenshot instead)") ||
       refuse("--demo-run", "does not go with --record: the recording begins where the player does")))
    return std::nullopt;
  return result;
}

std::string CommandLine::Version() { return std::string("slabway ") + SLABWAY_VERSION; }

std::string CommandLine::Usage() {
  std::string text =
      "Usage: slabway [options]\n\nSlabway: drive, steer through the gates, bridge the water.\n\nOptions:\n";
  for (const auto& f : Flags()) {
    std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
    // Pads the left column to 22 characters, or to two past its own length if that is more: "
    // --seed N" grows from 10 to 22, while the 33 characters of --bot-steers with its choices
    // become 35, so the help text never touches the flag.
    left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
    text += left + f.help + "\n";
  }
  return text;
}
