// Remote values: a server's reply (or the kept file) as key → text, and the interstitial
// probability table the game reads from the value of "advertisement". The input is tried as both:
// as the reply, whose every value is then read as a table, and as the value itself.
#include <string>
#include <string_view>

#include "engine/assets/JsonRecord.h"
#include "fuzz/FuzzTarget.h"
#include "game/services/AdvertisementData.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace {

void ReadTable(std::string_view value) {
  try {
    // As the game wraps the value before it reads it.
    ReadRemoteConfigJson("{\"remoteConfigDatas\":" + std::string(value) + "}");
  } catch (const engine::RecordError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (QuietLog(), true);
  (void)quiet;
  const std::string_view input = Bytes(data, size);
  if (auto values = platform::RemoteConfig::TextValues(input))
    for (const auto& [key, value] : *values) ReadTable(value);
  ReadTable(input);
  return 0;
}
