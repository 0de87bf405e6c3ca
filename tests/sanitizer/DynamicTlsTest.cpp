// The leak check must survive a thread-local block of a dlopen'd library that
// starts 16 bytes into a page. GCC 12's runtime takes such a block for glibc
// 2.19's layout and reads its bounds from the 16 bytes before it, which are
// the allocator's own chunk header: LeakSanitizer then scans a made-up range
// and dies ("Tracer caught signal 11"). Mesa's llvmpipe has such a block
// (libLLVM's) on the thread that draws; where it lands depends on how much
// the program allocated before, so the suite failed in clones at some paths
// only. scripts/sanitizer_options.cpp turns the runtime's guess off; this test
// places a block there on purpose, so the guess cannot come back unnoticed.

#ifndef __SANITIZE_ADDRESS__
#error "this test is for the sanitizer build only"
#endif

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

using BlockFunction = void* (*)();
using KeepFunction = void (*)();

constexpr std::uintptr_t kPage = 4096;
// ASan puts a 16-byte header before each small block, and hands out a thread's
// blocks of one size class in rising order, one after the other.
constexpr std::uintptr_t kHeader = 16;
constexpr std::size_t kTlsSize = 24;  // TlsModule.cpp's block; its size class is 48 bytes
constexpr std::uintptr_t kChunk = 48;
// 256 chunks of 48 bytes are 3 pages: one of them starts on a page.
constexpr int kMaxChunks = 257;

// On the calling thread: takes blocks of the TLS block's size class until the
// next one starts on a page, then uses the module's thread-local block for the
// first time, so the loader allocates it there. Returns where in its page it is
// (not the address, which would keep the block reachable from the stack).
__attribute__((noinline)) std::uintptr_t PlaceBlockOnAPage(BlockFunction block) {
  void* held[kMaxChunks];
  int count = 0;
  while (count < kMaxChunks) {
    void* chunk = std::malloc(kTlsSize);
    held[count++] = chunk;
    if ((reinterpret_cast<std::uintptr_t>(chunk) + kChunk) % kPage == kHeader) break;
  }
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(block()) % kPage;
  for (int i = 0; i < count; ++i) std::free(held[i]);
  return offset;
}

// Overwrites the stack below the caller's frame, where pointers that were only
// passed through linger; so what the leak check finds, it finds through the
// thread-local block.
__attribute__((noinline)) void WipeStackBelow() {
  volatile char area[16384];
  for (auto& byte : area) byte = 0;
}

TEST(LeakCheck, SurvivesADlopenedLibrarysThreadLocalBlockThatStartsSixteenBytesIntoAPage) {
  void* module = dlopen(SLABWAY_TLS_MODULE, RTLD_NOW);
  ASSERT_NE(module, nullptr) << dlerror();
  auto block = reinterpret_cast<BlockFunction>(dlsym(module, "slabway_tls_module_block"));
  ASSERT_NE(block, nullptr) << dlerror();
  auto keep = reinterpret_cast<KeepFunction>(dlsym(module, "slabway_tls_module_keep_heap_block"));
  ASSERT_NE(keep, nullptr) << dlerror();

  // Fresh threads until one gets its block there; that one keeps a heap block
  // in it and stays alive (as llvmpipe's threads and the main thread that draws
  // do), so the leak check reads its thread-local blocks.
  std::uintptr_t offset = 0;
  for (int attempt = 0; attempt < 8 && offset != kHeader; ++attempt) {
    std::promise<std::uintptr_t> where;
    auto result = where.get_future();
    std::thread([where = std::move(where), block, keep]() mutable {
      const std::uintptr_t placed = PlaceBlockOnAPage(block);
      if (placed == kHeader) keep();
      WipeStackBelow();
      where.set_value(placed);
      if (placed == kHeader)
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }).detach();
    offset = result.get();
  }
  ASSERT_EQ(offset, kHeader) << "the block could not be placed 16 bytes into a page (it was " << offset
                             << " bytes in); the allocator's layout has changed and so must this test";

  // Dies here, failing the test, when the runtime reads made-up bounds; finds
  // a leak when it does not see what the thread-local block points to.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}

}  // namespace
