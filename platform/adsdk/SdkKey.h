#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::adsdk {

/// The ad SDK key identifies the game's account with the mediation service:
/// 86 letters, digits, '-' or '_'. It is configuration, not code: it comes
/// from the environment variable SLABWAY_AD_SDK_KEY, else from the file
/// "ad_sdk_key" in the data folder, else a development key that only the
/// local network accepts. It is never logged or shown.
inline constexpr std::size_t kSdkKeyLength = 86;
inline constexpr const char* kSdkKeyVariable = "SLABWAY_AD_SDK_KEY";
inline constexpr const char* kSdkKeyFileName = "ad_sdk_key";

bool IsWellFormedSdkKey(std::string_view key);

/// The key as configured for a game whose data folder is `dataDir`
/// (surrounding white space trimmed). A malformed key is passed on as it is:
/// the SDK refuses it when it starts. A key file that is there but cannot be
/// read (not a regular file, larger than a key file can be, no permission) or
/// holds nothing is an error line naming it and gives the empty key, which the
/// SDK refuses: the file is there to set a key, and starting with another one
/// would hide the mistake.
std::string ReadSdkKey(const std::filesystem::path& dataDir);

/// The key that works with the local network only.
std::string_view DevelopmentSdkKey();

/// The key the boot screen hands the SDK: the development key until start-up sets another.
const std::string& ConfiguredSdkKey();
void SetConfiguredSdkKey(std::string key);

}  // namespace platform::adsdk
