# The decoders the fuzz targets reach into, built from Debian's source packages with the fuzz
# build's coverage and sanitizers, so that libFuzzer sees, and ASan checks, the code that parses
# a PNG (stb_image), an Ogg Vorbis stream (libogg, libvorbis) and a font (FreeType) as it sees the
# game's own. Sourced by scripts/fuzz.sh, which then builds against `prefix`
# (-DSLABWAY_FUZZ_PREFIX). Needs clang and a deb-src entry (scripts/deps.sh --fuzz).

tag=fuzz
cache=${XDG_CACHE_HOME:-$HOME/.cache}/slabway-fuzz
src=${XDG_CACHE_HOME:-$HOME/.cache}/slabway-package/src  # the same source packages as the release package's
decoder_jobs=${SLABWAY_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
# source_version, source_tree, library and assemble_prefix (which sets `prefix`)
source scripts/lib/debian_sources.sh

# As the game's own code is built in the fuzz build (CMakeLists.txt: SLABWAY_FUZZ), but for three
# checks of undefined behaviour that these libraries rely on by design, harmless with the
# compilers and platforms the game runs on and not ours to change: libogg's bit reader shifts
# signed ints into the sign bit, libogg and stb_image add a zero offset to a null pointer, and
# stb_image copies zero bytes from one. Each would stop every run within a few thousand inputs.
# ASan still checks every access.
fuzz_flags() {
  echo "-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    "-fno-sanitize=shift,pointer-overflow,nonnull-attribute"
}
fuzz_cmake() {  # fuzz_cmake <source> <build dir> <install dir> [cmake options...]
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$3" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_C_FLAGS="$(fuzz_flags)" -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG "${@:4}"
}

# FreeType with the modules Debian's build has but the compressors and shapers it leaves to
# other libraries: every font format the game could be handed is parsed here.
build_freetype() {
  fuzz_cmake "$1" "$3" "$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$3" -j "$decoder_jobs"
  cmake --install "$3"
}

build_ogg() {
  fuzz_cmake "$1" "$3" "$2" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  cmake --build "$3" -j "$decoder_jobs"
  cmake --install "$3"
}

build_vorbis() {  # against the libogg built above; the game only decodes
  local ogg=${library_dirs[-1]}
  fuzz_cmake "$1" "$3" "$2" -DBUILD_TESTING=OFF -DOGG_INCLUDE_DIR="$ogg/include" -DOGG_LIBRARY="$ogg/lib/libogg.a"
  cmake --build "$3" -j "$decoder_jobs" --target vorbis vorbisfile
  cp "$3"/lib/libvorbis.a "$3"/lib/libvorbisfile.a "$2/lib/"
  cp -r "$1/include/vorbis" "$2/include/"
}

library freetype 2.12.1 build_freetype fuzz_flags fuzz_cmake
library libogg 1.3.5 build_ogg fuzz_flags fuzz_cmake
library libvorbis 1.3.7 build_vorbis fuzz_flags fuzz_cmake
# stb's image code, from the machine's header as the other builds take it, with the same flags.
assemble_prefix llvm-ar clang $(fuzz_flags)
