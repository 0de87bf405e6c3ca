# What the browser page and the release package ship instead of the assets' large
# files, made at build time into ${trimmed_assets} (a folder laid out as assets/):
# - the sounds as Ogg Vorbis, one per WAV (a tenth of the size; the game reads either), each
#   with the same stream serial number so that two builds make the same bytes;
# - the sprites recompressed by zopflipng (the same pixels in about half the bytes; the
#   browser page's quantized first, see below);
# - the two fonts (assets/Fonts) cut down to the characters the game's texts use
#   (web/subset_fonts.py; a text neither font can show stops the build, naming it).
# The target slabway_trimmed_assets makes them; trimmed_asset_files lists them.

set(assets ${PROJECT_SOURCE_DIR}/assets)
set(trimmed_assets ${PROJECT_BINARY_DIR}/trimmed-assets)
set(trimmed_asset_files)

find_program(SLABWAY_OGGENC oggenc REQUIRED)
# Vorbis quality 4 for the package; 2 for the page, where it takes the sounds down
# by 10 % (the music, 16 s loops in mono, from 57 to 50 kbit/s).
if(EMSCRIPTEN)
  set(ogg_quality 2)
else()
  set(ogg_quality 4)
endif()
file(GLOB_RECURSE wavs CONFIGURE_DEPENDS RELATIVE ${assets} ${assets}/*.wav)
foreach(wav ${wavs})
  string(REGEX REPLACE "\\.wav$" ".ogg" ogg ${trimmed_assets}/${wav})
  get_filename_component(ogg_dir ${ogg} DIRECTORY)
  add_custom_command(OUTPUT ${ogg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ogg_dir}
    COMMAND ${SLABWAY_OGGENC} --quiet --quality ${ogg_quality} --serial 1 --output ${ogg} ${assets}/${wav}
    DEPENDS ${assets}/${wav} VERBATIM)
  list(APPEND trimmed_asset_files ${ogg})
endforeach()

find_program(SLABWAY_ZOPFLIPNG zopflipng REQUIRED)
if(EMSCRIPTEN)
  # The page's sprites first go down to a palette of at most 256 colours with
  # alpha (pngquant, dithered, at a quality of 85 or more: 48 dB PSNR or better, no
  # difference to see on a phone), which takes their bytes down by 44 %. A sprite
  # that cannot keep that quality, or would not get smaller, keeps all its colours.
  # The release package keeps the sprites pixel for pixel.
  find_program(SLABWAY_PNGQUANT pngquant REQUIRED)
  set(quantize sh -c "\"$0\" --quality=85-100 --speed 1 --strip --skip-if-larger --force --output \"$2\" -- \"$1\" || cp \"$1\" \"$2\""
               ${SLABWAY_PNGQUANT})
endif()
file(GLOB_RECURSE pngs CONFIGURE_DEPENDS RELATIVE ${assets} ${assets}/*.png)
foreach(png ${pngs})
  set(small ${trimmed_assets}/${png})
  get_filename_component(small_dir ${small} DIRECTORY)
  set(source ${assets}/${png})
  set(steps)
  if(EMSCRIPTEN)
    set(source ${PROJECT_BINARY_DIR}/quantized-sprites/${png})
    get_filename_component(source_dir ${source} DIRECTORY)
    set(steps COMMAND ${CMAKE_COMMAND} -E make_directory ${source_dir} COMMAND ${quantize} ${assets}/${png} ${source})
  endif()
  add_custom_command(OUTPUT ${small}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${small_dir}
    ${steps}
    COMMAND ${SLABWAY_ZOPFLIPNG} -y ${source} ${small} > /dev/null
    DEPENDS ${assets}/${png} VERBATIM)
  list(APPEND trimmed_asset_files ${small})
endforeach()

# Debian's fonttools is a module of Debian's own python3.
find_program(SLABWAY_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(default_font ${assets}/Fonts/DejaVuSans.ttf)
set(fallback_font ${assets}/Fonts/WenQuanYiMicroHei.ttc)
file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${assets}/*.json ${PROJECT_SOURCE_DIR}/engine/*.cpp
     ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h
     ${PROJECT_SOURCE_DIR}/platform/*.cpp ${PROJECT_SOURCE_DIR}/platform/*.h)
set(fonts ${trimmed_assets}/Fonts/DejaVuSans.ttf ${trimmed_assets}/Fonts/WenQuanYiMicroHei.ttc)
add_custom_command(OUTPUT ${fonts}
  COMMAND ${SLABWAY_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/web/subset_fonts.py ${trimmed_assets}/Fonts ${default_font}
          ${fallback_font} ${assets} ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/game ${PROJECT_SOURCE_DIR}/platform
  DEPENDS ${PROJECT_SOURCE_DIR}/web/subset_fonts.py ${texts} VERBATIM)
list(APPEND trimmed_asset_files ${fonts})

add_custom_target(slabway_trimmed_assets DEPENDS ${trimmed_asset_files})
