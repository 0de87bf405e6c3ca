# The browser build: slabway.html + .js + .wasm + .data. The data package holds
# the assets at /assets, as the native build reads them, except that the sounds
# are Ogg Vorbis instead of WAV, the sprites are recompressed and the two fonts are cut down to the characters
# the game's texts use (cmake/TrimmedAssets.cmake).

add_executable(slabway ${PROJECT_SOURCE_DIR}/game/host/BrowserMain.cpp)
target_link_libraries(slabway PRIVATE slabway_game)
set_target_properties(slabway PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

include(${PROJECT_SOURCE_DIR}/cmake/TrimmedAssets.cmake)
add_dependencies(slabway slabway_trimmed_assets)

target_link_options(slabway PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -lidbfs.js
  "SHELL:--exclude-file *.wav"
  "SHELL:--exclude-file ${assets}/Fonts/*"
  "SHELL:--exclude-file ${assets}/*.png"
  "SHELL:--preload-file ${assets}@/assets"
  "SHELL:--preload-file ${trimmed_assets}@/assets"
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html")
set_property(TARGET slabway APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html ${trimmed_asset_files})

# The installable, offline web app around the page: icons, manifest, service
# worker, and compressed copies for the server (web/make_web_app.py).
add_custom_command(TARGET slabway POST_BUILD
  COMMAND ${SLABWAY_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/web/make_web_app.py ${PROJECT_BINARY_DIR}
          ${assets}/Sprite/Icon.png ${PROJECT_SOURCE_DIR}/web/sw.js
  VERBATIM)
set_property(TARGET slabway APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/make_web_app.py
             ${PROJECT_SOURCE_DIR}/web/sw.js)
