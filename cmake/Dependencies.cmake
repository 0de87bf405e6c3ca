# The libraries the engine builds on, as imported targets every folder links by name:
#   spdlog::spdlog nlohmann_json::nlohmann_json SQLite::SQLite3 glm::glm Threads::Threads
#   PkgConfig::STB PkgConfig::SDL2 PkgConfig::EGL PkgConfig::BULLET PkgConfig::OPENAL
#   PkgConfig::VORBISFILE PkgConfig::FREETYPE
# and, natively only, the online services' HTTP(S): PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto.
# Natively they come from the Debian packages in scripts/deps.sh. The web build
# (emscripten) takes SDL2, Bullet, SQLite, FreeType, Ogg and Vorbis from
# SLABWAY_WEB_PREFIX, where scripts/web.sh built them, the header-only ones from
# the same prefix, and GL, EGL and OpenAL from emscripten itself. Imported
# targets' headers are system headers, so the libraries' own warnings stay out of -Werror.

if(NOT EMSCRIPTEN)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  find_package(spdlog REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_package(SQLite3 REQUIRED)
  find_package(glm REQUIRED)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
  pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  find_package(OpenSSL REQUIRED)
  return()
endif()

set(SLABWAY_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the web builds of SDL2, Bullet and SQLite")
if(NOT EXISTS "${SLABWAY_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "SLABWAY_WEB_PREFIX (${SLABWAY_WEB_PREFIX}) holds no web libraries: build with scripts/web.sh")
endif()
set(web_include ${SLABWAY_WEB_PREFIX}/include)
set(web_lib ${SLABWAY_WEB_PREFIX}/lib)

# slabway_web_target(<name> [INCLUDES dirs...] [LIBS libs...] [DEFINES defs...] [LINK options...])
function(slabway_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
                                           INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}"
                                           INTERFACE_LINK_OPTIONS "${ARG_LINK}")
endfunction()

slabway_web_target(Threads::Threads)
slabway_web_target(spdlog::spdlog INCLUDES ${web_include} DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY
                   SPDLOG_NO_THREAD_ID)
slabway_web_target(nlohmann_json::nlohmann_json INCLUDES ${web_include})
slabway_web_target(glm::glm INCLUDES ${web_include})
slabway_web_target(PkgConfig::STB INCLUDES ${web_include}/stb LIBS ${web_lib}/libstb.a)
slabway_web_target(SQLite::SQLite3 INCLUDES ${web_include} LIBS ${web_lib}/libsqlite3.a)
slabway_web_target(PkgConfig::SDL2 INCLUDES ${web_include}/SDL2 LIBS ${web_lib}/libSDL2.a)
slabway_web_target(SDL2::SDL2 LIBS PkgConfig::SDL2)
slabway_web_target(PkgConfig::EGL LINK -lEGL)
slabway_web_target(PkgConfig::BULLET INCLUDES ${web_include}/bullet
                   LIBS ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)
slabway_web_target(PkgConfig::OPENAL LINK -lopenal)
slabway_web_target(PkgConfig::VORBISFILE INCLUDES ${web_include}
                   LIBS ${web_lib}/libvorbisfile.a ${web_lib}/libvorbis.a ${web_lib}/libogg.a)
slabway_web_target(PkgConfig::FREETYPE INCLUDES ${web_include}/freetype2 LIBS ${web_lib}/libfreetype.a)
