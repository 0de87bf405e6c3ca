# The libraries the engine builds on, as imported targets every folder links by name:
#   spdlog::spdlog nlohmann_json::nlohmann_json SQLite::SQLite3 glm::glm Threads::Threads
#   Slabway::STB Slabway::SDL2 Slabway::EGL Slabway::Bullet Slabway::OpenAL
#   Slabway::Vorbisfile Slabway::FreeType
# natively, https for the online services: OpenSSL::SSL OpenSSL::Crypto; and natively, for the test
# suite's servers, the benchmarks' and the developer's config server (tools/config_server) only,
# cpp-httplib: Slabway::Httplib. The game's own HTTP client is platform/common/http.
# The Slabway:: ones are ours: natively each wraps the pkg-config module of the same library,
# in the other builds it names the prefix's files.
# Natively they come from the Debian packages in scripts/deps.sh. Two builds take
# SDL2, Bullet, SQLite, FreeType, Ogg and Vorbis from a prefix of static libraries
# that a script built from Debian's source packages, and the header-only ones from
# the same prefix:
# - the web build (emscripten): SLABWAY_WEB_PREFIX, from scripts/web.sh; GL, EGL
#   and OpenAL come from emscripten itself;
# - the release package: SLABWAY_PACKAGE_PREFIX, from scripts/package.sh; EGL and
#   OpenAL Soft are the system's shared libraries, and OpenSSL (static) is linked in only with
#   SLABWAY_PACKAGE_TLS.
# Imported targets' headers are system headers, so the libraries' own warnings stay out of -Werror.

# slabway_prefix_target(<name> [INCLUDES dirs...] [LIBS libs...] [DEFINES defs...] [LINK options...]): one
# of the targets above, global.
function(slabway_prefix_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
                                           INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}"
                                           INTERFACE_LINK_OPTIONS "${ARG_LINK}")
endfunction()

set(SLABWAY_PACKAGE_PREFIX "" CACHE PATH "Where scripts/package.sh installed the release package's static libraries")
set(SLABWAY_FUZZ_PREFIX "" CACHE PATH "Where scripts/fuzz.sh built the decoders with coverage and sanitizers")
if(NOT EMSCRIPTEN AND NOT SLABWAY_PACKAGE_PREFIX)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  find_package(spdlog REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_package(SQLite3 REQUIRED)
  find_package(glm REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
  if(SLABWAY_FUZZ_PREFIX)
    # The fuzz build: the PNG, Ogg Vorbis and font decoders from source, instrumented as the game is.
    set(fuzz ${SLABWAY_FUZZ_PREFIX})
    if(NOT EXISTS "${fuzz}/lib/libfreetype.a")
      message(FATAL_ERROR "SLABWAY_FUZZ_PREFIX (${fuzz}) holds no decoders: build with scripts/fuzz.sh")
    endif()
    slabway_prefix_target(Slabway::STB INCLUDES ${fuzz}/include/stb LIBS ${fuzz}/lib/libstb.a)
    slabway_prefix_target(Slabway::Vorbisfile INCLUDES ${fuzz}/include
                          LIBS ${fuzz}/lib/libvorbisfile.a ${fuzz}/lib/libvorbis.a ${fuzz}/lib/libogg.a m)
    slabway_prefix_target(Slabway::FreeType INCLUDES ${fuzz}/include/freetype2 LIBS ${fuzz}/lib/libfreetype.a)
  else()
    pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
    pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
    pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
    slabway_prefix_target(Slabway::STB LIBS PkgConfig::STB)
    slabway_prefix_target(Slabway::Vorbisfile LIBS PkgConfig::VORBISFILE)
    slabway_prefix_target(Slabway::FreeType LIBS PkgConfig::FREETYPE)
  endif()
  find_package(OpenSSL REQUIRED)
  slabway_prefix_target(Slabway::SDL2 LIBS PkgConfig::SDL2)
  slabway_prefix_target(Slabway::EGL LIBS PkgConfig::EGL)
  slabway_prefix_target(Slabway::Bullet LIBS PkgConfig::BULLET)
  slabway_prefix_target(Slabway::OpenAL LIBS PkgConfig::OPENAL)
  if(SLABWAY_TESTS OR SLABWAY_BENCH OR SLABWAY_TOOLS)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    slabway_prefix_target(Slabway::Httplib LIBS PkgConfig::HTTPLIB)
  endif()
  return()
endif()

if(EMSCRIPTEN)
  set(SLABWAY_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the web builds of SDL2, Bullet and SQLite")
  set(prefix_variable SLABWAY_WEB_PREFIX)
  set(made_by scripts/web.sh)
else()
  set(prefix_variable SLABWAY_PACKAGE_PREFIX)
  set(made_by scripts/package.sh)
endif()
set(prefix ${${prefix_variable}})
if(NOT EXISTS "${prefix}/lib/libSDL2.a")
  message(FATAL_ERROR "${prefix_variable} (${prefix}) holds no static libraries: build with ${made_by}")
endif()
set(prefix_include ${prefix}/include)
set(prefix_lib ${prefix}/lib)


if(EMSCRIPTEN)
  slabway_prefix_target(Threads::Threads)
  slabway_prefix_target(Slabway::EGL LINK -lEGL)
  slabway_prefix_target(Slabway::OpenAL LINK -lopenal)
  set(sdl2_needs)
else()
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
  slabway_prefix_target(Slabway::EGL LIBS PkgConfig::EGL)
  slabway_prefix_target(Slabway::OpenAL LIBS PkgConfig::OPENAL)
  set(sdl2_needs m rt ${CMAKE_DL_LIBS} Threads::Threads)
  option(SLABWAY_PACKAGE_TLS "The release package's online services reach https:// servers too (OpenSSL linked in)" OFF)
  # Without it, knowingly without TLS: https:// URLs fail with their reason (platform/common/http).
  if(SLABWAY_PACKAGE_TLS)
    set(OPENSSL_USE_STATIC_LIBS TRUE)
    find_package(OpenSSL REQUIRED)
  endif()
endif()

slabway_prefix_target(spdlog::spdlog INCLUDES ${prefix_include} DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL
                      FMT_HEADER_ONLY SPDLOG_NO_THREAD_ID)
slabway_prefix_target(nlohmann_json::nlohmann_json INCLUDES ${prefix_include})
slabway_prefix_target(glm::glm INCLUDES ${prefix_include})
slabway_prefix_target(Slabway::STB INCLUDES ${prefix_include}/stb LIBS ${prefix_lib}/libstb.a)
slabway_prefix_target(SQLite::SQLite3 INCLUDES ${prefix_include} LIBS ${prefix_lib}/libsqlite3.a)
slabway_prefix_target(Slabway::SDL2 INCLUDES ${prefix_include}/SDL2 LIBS ${prefix_lib}/libSDL2.a ${sdl2_needs})
slabway_prefix_target(Slabway::Bullet INCLUDES ${prefix_include}/bullet
                      LIBS ${prefix_lib}/libBulletDynamics.a ${prefix_lib}/libBulletCollision.a ${prefix_lib}/libLinearMath.a)
slabway_prefix_target(Slabway::Vorbisfile INCLUDES ${prefix_include}
                      LIBS ${prefix_lib}/libvorbisfile.a ${prefix_lib}/libvorbis.a ${prefix_lib}/libogg.a)
slabway_prefix_target(Slabway::FreeType INCLUDES ${prefix_include}/freetype2 LIBS ${prefix_lib}/libfreetype.a)
