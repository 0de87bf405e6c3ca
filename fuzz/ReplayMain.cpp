// Runs a fuzz target once on every file of the given files and folders (folders recursively),
// without libFuzzer: the tests replay the seed corpus this way with any compiler.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (fs::is_regular_file(argv[i], ec)) {
      files.emplace_back(argv[i]);
    } else {
      std::fprintf(stderr, "replay: %s is not a file or a folder\n", argv[i]);
      return 2;
    }
  }
  for (const auto& file : files) {
    std::string why;
    auto bytes = engine::Resources::ReadFileBytes(file, why);
    if (!bytes) {
      std::fprintf(stderr, "replay: %s: %s\n", file.c_str(), why.c_str());
      return 2;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  }
  std::printf("replay: %zu inputs, no crash\n", files.size());
  return files.empty() ? 1 : 0;
}
