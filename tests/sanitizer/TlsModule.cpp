#include <cstdlib>

// A library loaded with dlopen whose thread-local block the loader allocates
// on a thread's first use of it, as it does for Mesa's llvmpipe (libLLVM).

namespace {

// 24 bytes, as libLLVM's: the loader takes the block from malloc.
__attribute__((tls_model("global-dynamic"))) thread_local void* slots[3];

}  // namespace

/// Where the calling thread's block is; the first call on a thread makes it.
extern "C" void* slabway_tls_module_block() { return static_cast<void*>(slots); }

/// Keeps a fresh heap block whose only pointer is in the calling thread's block.
extern "C" void slabway_tls_module_keep_heap_block() { slots[0] = std::malloc(64); }
