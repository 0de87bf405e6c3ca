# The browser build: slabway.html + .js + .wasm + .data. The data package holds
# the assets at /assets, as the native build reads them, except that the sounds
# are Ogg Vorbis instead of WAV (a tenth of the download; the game reads either),
# and the two shipped fonts (assets/Fonts) are cut down to the characters the game's texts use.

add_executable(slabway ${PROJECT_SOURCE_DIR}/game/app/BrowserMain.cpp)
target_link_libraries(slabway PRIVATE slabway_game)
set_target_properties(slabway PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

set(assets ${PROJECT_SOURCE_DIR}/assets)
set(web_data ${PROJECT_BINARY_DIR}/web-data)

# The sounds, one Ogg file per WAV.
find_program(SLABWAY_OGGENC oggenc REQUIRED)
file(GLOB_RECURSE wavs CONFIGURE_DEPENDS RELATIVE ${assets} ${assets}/*.wav)
set(oggs)
foreach(wav ${wavs})
  string(REGEX REPLACE "\\.wav$" ".ogg" ogg ${web_data}/sounds/${wav})
  get_filename_component(ogg_dir ${ogg} DIRECTORY)
  add_custom_command(OUTPUT ${ogg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ogg_dir}
    COMMAND ${SLABWAY_OGGENC} --quiet --quality 4 --output ${ogg} ${assets}/${wav}
    DEPENDS ${assets}/${wav} VERBATIM)
  list(APPEND oggs ${ogg})
endforeach()

# The fonts: Debian's fonttools is a module of Debian's own python3.
find_program(SLABWAY_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(default_font ${assets}/Fonts/DejaVuSans.ttf)
set(fallback_font ${assets}/Fonts/WenQuanYiMicroHei.ttc)
file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${assets}/*.json ${PROJECT_SOURCE_DIR}/engine/*.cpp
     ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h
     ${PROJECT_SOURCE_DIR}/platform/*.cpp ${PROJECT_SOURCE_DIR}/platform/*.h)
set(fonts ${web_data}/fonts/Fonts/DejaVuSans.ttf ${web_data}/fonts/Fonts/WenQuanYiMicroHei.ttc)
add_custom_command(OUTPUT ${fonts}
  COMMAND ${SLABWAY_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/web/subset_fonts.py ${web_data}/fonts/Fonts ${default_font}
          ${fallback_font} ${assets} ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/game ${PROJECT_SOURCE_DIR}/platform
  DEPENDS ${PROJECT_SOURCE_DIR}/web/subset_fonts.py ${texts} VERBATIM)

add_custom_target(slabway_web_data DEPENDS ${oggs} ${fonts})
add_dependencies(slabway slabway_web_data)

target_link_options(slabway PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=ccall
  -lidbfs.js
  "SHELL:--exclude-file *.wav"
  "SHELL:--exclude-file ${assets}/Fonts/*"
  "SHELL:--preload-file ${assets}@/assets"
  "SHELL:--preload-file ${web_data}/sounds@/assets"
  "SHELL:--preload-file ${web_data}/fonts@/assets"
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html")
set_property(TARGET slabway APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html ${oggs} ${fonts})
