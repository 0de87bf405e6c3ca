# Libraries built from Debian's source packages into a cache outside the clone,
# for the builds that cannot take the machine's own (scripts/web.sh: the browser;
# scripts/package.sh: the self-contained release package). Sourced, not run.
#
# The sourcing script sets:
#   tag     the word its messages start with ("web", "package")
#   cache   the cache folder: one folder per library in it
#   src     where the source packages are fetched and unpacked
# and then calls `library` once per library, in the order they build on each
# other; `library_dirs` lists the finished folders, in that order.
# apt-get source needs a deb-src entry: scripts/deps.sh --web adds one.

# The Debian source version of <package> whose upstream version is <upstream>.
source_version() {
  local version
  version=$(apt-cache showsrc "$1" | awk -v up="$2" '$1 == "Version:" && index($2, up) == 1 { print $2; exit }')
  if [ -z "$version" ]; then
    echo "$tag: Debian has no source package $1 $2 (apt-cache showsrc $1)" >&2
    exit 1
  fi
  echo "$version"
}

# source_tree <package> <version>: the unpacked upstream tree, fetched with apt-get source once.
source_tree() {
  local dir=$src/$1-$2
  if [ ! -f "$dir/.unpacked" ]; then
    mkdir -p "$src"
    local upstream=${2#*:}
    upstream=${upstream%-*}
    if ! ls "$src/$1_$upstream".orig.tar.* >/dev/null 2>&1; then
      (cd "$src" && apt-get source -qq --download-only "$1=$2") >&2
    fi
    rm -rf "$dir" && mkdir -p "$dir"
    tar -C "$dir" --strip-components=1 -xf "$(ls "$src/$1_$upstream".orig.tar.* | head -1)"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# Each library is built once into its own folder, named after its Debian source
# version and a digest of its recipe (the function that builds it, and the
# helper functions it calls, named after it), so a changed recipe or a new
# version builds that library alone again. A folder is marked complete only at
# the end: an interrupted build is done again.
library_dirs=()
# library <package> <upstream version> <recipe> [helpers...]: runs <recipe> <source> <install dir> <work dir>
library() {
  local package=$1 version recipe=$3
  version=$(source_version "$1" "$2")
  local dir=$cache/$package-$version-$(declare -f "$recipe" "${@:4}" | sha256sum | cut -c1-10)
  if [ ! -f "$dir/.complete" ]; then
    local tree
    tree=$(source_tree "$package" "$version")
    echo "$tag: building $package $version (once)"
    rm -rf "$dir" "$dir.work"
    mkdir -p "$dir/lib" "$dir/include" "$dir.work"
    # In a subshell of its own, so that the recipe's first failing command ends it
    # (set -e would be switched off inside it if its status were tested with ||).
    local status
    set +e
    (set -e; "$recipe" "$tree" "$dir" "$dir.work") >"$dir.log" 2>&1
    status=$?
    set -e
    if [ $status -ne 0 ]; then
      echo "$tag: building $package failed; the last lines of $dir.log:" >&2
      tail -20 "$dir.log" >&2
      exit 1
    fi
    rm -rf "$dir.work"
    touch "$dir/.complete"
  fi
  library_dirs+=("$dir")
}

# assemble_prefix <archiver> <compiler> [flags...]: sets `prefix` to one folder for
# the game's build: the libraries above, the header-only ones from this machine's
# Debian packages, and stb's image code (a shared library natively) compiled with
# <compiler> and <flags>. Named after all of that, so it is made once.
assemble_prefix() {
  local archiver=$1
  shift
  prefix=$cache/prefix-$(printf '%s\n' "${library_dirs[@]}" "$archiver $*" "$(declare -f assemble_prefix)" |
    sha256sum | cut -c1-10)
  [ -d "$prefix" ] && return
  rm -rf "$prefix.work"
  mkdir -p "$prefix.work/lib" "$prefix.work/include"
  for dir in "${library_dirs[@]}"; do cp -r "$dir/lib" "$dir/include" "$prefix.work/"; done
  for dir in spdlog fmt nlohmann glm stb; do cp -r "/usr/include/$dir" "$prefix.work/include/"; done
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' \
    >"$prefix.work/stb.c"
  "$@" -I"$prefix.work/include/stb" -c "$prefix.work/stb.c" -o "$prefix.work/stb.o"
  "$archiver" rcs "$prefix.work/lib/libstb.a" "$prefix.work/stb.o"
  rm "$prefix.work/stb.c" "$prefix.work/stb.o"
  mv "$prefix.work" "$prefix"
}

# bullet_libraries <source> <install dir> <build dir>: in a configured Bullet build,
# builds the three libraries the engine links and installs them with the headers.
bullet_libraries() {
  cmake --build "$3" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
  mkdir -p "$2/include/bullet"
  (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$2/include/bullet/" \;)
  find "$3" \( -name libBulletDynamics.a -o -name libBulletCollision.a -o -name libLinearMath.a \) -exec cp {} "$2/lib/" \;
}

# lean_freetype <source> <install dir> <work dir> <compiler> <archiver> [flags...]:
# the font engine with the modules the game's fonts need: TrueType outlines in a
# .ttf or .ttc, and the signed-distance-field renderer the labels are baked with.
# No hinting (glyphs load unhinted), no compressed, bitmap, colour, variable or
# PostScript fonts (no CID, BDF, PCF, Type 1 or CFF driver), no zlib, PNG,
# HarfBuzz or Brotli. The release package and the browser build both use it.
lean_freetype() {
  local cc=$4 ar=$5
  local flags=("${@:6}")
  local config=$2/include/freetype2/freetype/config
  mkdir -p "$config"
  cp -r "$1/include/." "$2/include/freetype2/"
  printf 'FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )\nFT_USE_MODULE( FT_Module_Class, sfnt_module_class )\nFT_USE_MODULE( FT_Renderer_Class, ft_sdf_renderer_class )\n' \
    >"$config/ftmodule.h"
  local option
  for option in FT_CONFIG_OPTION_ENVIRONMENT_PROPERTIES FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB \
    FT_CONFIG_OPTION_POSTSCRIPT_NAMES FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS \
    FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG \
    TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES \
    TT_CONFIG_OPTION_SFNT_NAMES TT_CONFIG_CMAP_FORMAT_0 TT_CONFIG_CMAP_FORMAT_2 TT_CONFIG_CMAP_FORMAT_6 \
    TT_CONFIG_CMAP_FORMAT_8 TT_CONFIG_CMAP_FORMAT_10 TT_CONFIG_CMAP_FORMAT_13 TT_CONFIG_CMAP_FORMAT_14 \
    TT_CONFIG_OPTION_BYTECODE_INTERPRETER TT_CONFIG_OPTION_SUBPIXEL_HINTING TT_CONFIG_OPTION_GX_VAR_SUPPORT \
    TT_CONFIG_OPTION_BDF; do
    sed -i -E "s|^#define ($option)\b.*|/* #undef \1 */|" "$config/ftoption.h"
  done
  local file
  for file in base/ftsystem base/ftinit base/ftdebug base/ftbase base/ftbitmap truetype/truetype sfnt/sfnt sdf/sdf; do
    "$cc" "${flags[@]}" -DFT2_BUILD_LIBRARY -I"$2/include/freetype2" -c "$1/src/$file.c" -o "$3/${file#*/}.o"
  done
  "$ar" rcs "$2/lib/libfreetype.a" "$3"/*.o
}

# lean_sqlite <source> <install dir> <work dir> <compiler> <archiver> [flags...]: the
# amalgamation, generated (with tclsh) without the parts the progress store never
# uses; it keeps the WAL, upserts, the integrity check, URIs, in-memory databases
# and the table-valued pragmas the store asks for. The flags must include -flto:
# without VACUUM, sqlite3_file_control still names a pager function the
# amalgamation leaves out, and only a link-time optimised link drops that call
# before it looks for the function. The release package and the browser build both use it.
lean_sqlite() {
  local cc=$4 ar=$5
  local flags=("${@:6}")
  local omit="-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_JSON
    -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_TRACE
    -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_OMIT_GET_TABLE
    -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_INCRBLOB
    -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_VACUUM -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_ALTERTABLE
    -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_OMIT_DESERIALIZE -DSQLITE_OMIT_POPEN -DSQLITE_OMIT_COMPILEOPTION_DIAGS
    -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_MAX_EXPR_DEPTH=0 -DSQLITE_USE_ALLOCA"
  (cd "$3" && "$1/configure" --quiet && make -s sqlite3.c OPTS="$(echo $omit)")
  "$cc" "${flags[@]}" $omit -c "$3/sqlite3.c" -o "$3/sqlite3.o"
  "$ar" rcs "$2/lib/libsqlite3.a" "$3/sqlite3.o"
  cp "$3/sqlite3.h" "$2/include/"
}
