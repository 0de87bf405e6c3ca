// JSON records: an array of objects read into a record of every field kind.
#include <string>

#include "engine/assets/JsonRecord.h"
#include "fuzz/FuzzTarget.h"

namespace {
struct Row {
  std::string name;
  int count = 0;
  unsigned short small = 0;
  long long big = 0;
  float volume = 0.0f;
  double weight = 0.0;
  bool loop = false;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A RecordError is the expected answer to bad input. Any other exception leaves the function and
  // stops the run as a finding.
  try {
    using engine::Field;
    // Some members are bound to two keys: "name" and "clip" both fill name, as "count" and
    // "ad_order" both fill count, so input can aim two values at one place.
    engine::ReadRecordArray<Row>(Bytes(data, size), Field("name", &Row::name), Field("clip", &Row::name),
                                 Field("count", &Row::count), Field("ad_order", &Row::count),
                                 Field("small", &Row::small), Field("big", &Row::big), Field("volume", &Row::volume),
                                 Field("pitch", &Row::volume), Field("weight", &Row::weight),
                                 Field("loop", &Row::loop));
  } catch (const engine::RecordError&) {
  }
  return 0;
}
