// Linked into every program of the sanitizer build (SLABWAY_SANITIZE, see
// CMakeLists.txt): the runtime's defaults for it. ASAN_OPTIONS, read after
// these, still overrides each of them.

extern "C" {

// intercept_tls_get_addr=0: ASan no longer records the thread-local blocks of
// dlopen'd libraries for the leak check. GCC 12's runtime (libasan8) guesses a
// block's bounds: one that starts 16 bytes into a page it takes for glibc
// 2.19's layout and reads the bounds from the 16 bytes before it, which are
// ASan's own chunk header. LeakSanitizer then scans a made-up range at exit and
// dies ("Tracer caught signal 11"). Mesa's llvmpipe has such a block (libLLVM's,
// 24 bytes) on the thread that draws, and where it lands depends on what the
// program allocated before, down to the lengths of the clone's path and of the
// environment: the GL tests failed in clones at some paths only.
// Nothing is lost for the leak check: it already counts every block the
// dynamic loader allocates, which those blocks are, as reachable and scans
// what they point to. Newer runtimes ask their allocator for the bounds
// instead of guessing. tests/sanitizer/ places a block there on purpose.
const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

}  // extern "C"
