// The ad table import: a tab-separated placement table whose fourth cells are JSON unit lists.
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "game/services/AdsData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (QuietLog(), true);
  (void)quiet;
  std::vector<AdsInfo> placements;
  AdsData::Import(Bytes(data, size), "Fuzz/Input.tsv", placements);
  return 0;
}
