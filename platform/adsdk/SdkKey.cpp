#include "platform/adsdk/SdkKey.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

namespace platform::adsdk {
namespace {

// Works with the local network only; a store build sets its own key.
constexpr std::string_view kDevelopmentKey =
    "PtYgjmUhBel31iEl2hpChYgCfrL1spNxnyVmihA_2O76UMFxFkM_R5Kjp1vRt-1fjORS_6ilI8ihN5KXSc7Tvo";
static_assert(kDevelopmentKey.size() == kSdkKeyLength);

std::string Trimmed(std::string text) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
  return text;
}

std::string& Configured() {
  static std::string key(kDevelopmentKey);
  return key;
}

}  // namespace

bool IsWellFormedSdkKey(std::string_view key) {
  return key.size() == kSdkKeyLength &&
         std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

std::string ReadSdkKey(const std::filesystem::path& dataDir) {
  if (const char* fromEnvironment = std::getenv(kSdkKeyVariable); fromEnvironment && *fromEnvironment)
    return Trimmed(fromEnvironment);
  const std::filesystem::path file = dataDir / kSdkKeyFileName;
  std::string why;
  // A key with a line break or two fits in far less.
  if (auto text = engine::ReadRegularFile(file, 4096, why)) {
    std::string key = Trimmed(std::move(*text));
    if (!key.empty()) return key;
    why = "empty";
  } else if (why == "not found") {
    return std::string(kDevelopmentKey);
  }
  // The file is there to set a key: starting with another one would hide the mistake.
  engine::Log::Error("adsdk: " + file.string() + ": " + why + "; the ad SDK has no key and does not start");
  return {};
}

std::string_view DevelopmentSdkKey() { return kDevelopmentKey; }

const std::string& ConfiguredSdkKey() { return Configured(); }

void SetConfiguredSdkKey(std::string key) { Configured() = std::move(key); }

}  // namespace platform::adsdk
