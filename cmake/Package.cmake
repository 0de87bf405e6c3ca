# The release package's binary (scripts/package.sh lays the package out): unused
# sections dropped, no library linked that nothing calls, symbols stripped, and a
# run path to lib/ beside it, where OpenAL Soft and the library it needs are. The
# run path is the old kind (DT_RPATH), which also serves the libraries the binary
# loads, not only the binary itself.
target_link_options(slabway PRIVATE -Wl,--gc-sections -Wl,--as-needed -Wl,--disable-new-dtags -s)
set_target_properties(slabway PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/lib")

include(${PROJECT_SOURCE_DIR}/cmake/TrimmedAssets.cmake)
add_dependencies(slabway slabway_trimmed_assets)
