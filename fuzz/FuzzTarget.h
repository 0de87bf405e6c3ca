#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// One fuzz target: the same function libFuzzer calls, and the corpus replay calls in tests.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Log lines of the code under test go nowhere: a fuzzer prints only what it finds.
void QuietLog();
