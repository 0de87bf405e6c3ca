# The browser build: slabway.html + .js + .wasm + .data (the assets and fonts,
# preloaded into the page's file system at the paths the native build reads).

add_executable(slabway ${PROJECT_SOURCE_DIR}/game/app/BrowserMain.cpp)
target_link_libraries(slabway PRIVATE slabway_game)
set_target_properties(slabway PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

set(default_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(fallback_font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
target_link_options(slabway PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=ccall
  -lidbfs.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${default_font}@${default_font}"
  "SHELL:--preload-file ${fallback_font}@${fallback_font}"
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html")
set_property(TARGET slabway APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html)
