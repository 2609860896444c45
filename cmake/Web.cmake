# The libraries of the web build (tools/web): built once with emscripten into the cache folder that
# deps.cmake names, and found here under the names the native build's find_package calls give, so
# that the layers' CMakeLists stay as they are.
if(NOT PELK_WEB_DEPS OR NOT EXISTS ${PELK_WEB_DEPS})
  message(FATAL_ERROR "the web build needs its libraries: run tools/web build (PELK_WEB_DEPS=${PELK_WEB_DEPS})")
endif()
include(${PELK_WEB_DEPS})

function(pelk_web_library name dir)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs ${dir}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

pelk_web_library(SDL2::SDL2 ${PELK_WEB_SDL2} SDL2)
# SDL's own headers first, under both of their names, or <SDL.h> finds emscripten's SDL 1.2.
set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
  "${PELK_WEB_SDL2}/include/SDL2;${PELK_WEB_SDL2}/include")
pelk_web_library(PkgConfig::BULLET ${PELK_WEB_BULLET} BulletDynamics BulletCollision LinearMath)
set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${PELK_WEB_BULLET}/include/bullet)
pelk_web_library(ICU::uc ${PELK_WEB_ICU} icuuc icudata)
pelk_web_library(ICU::i18n ${PELK_WEB_ICU} icui18n)
set_target_properties(ICU::uc ICU::i18n PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${PELK_WEB_ICU}/include)
pelk_web_library(SQLite::SQLite3 ${PELK_WEB_SQLITE} sqlite3)
set_target_properties(SQLite::SQLite3 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${PELK_WEB_SQLITE}/include)
pelk_web_library(PkgConfig::IMGUI ${PELK_WEB_IMGUI} imgui)
set_target_properties(PkgConfig::IMGUI PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
  "${PELK_WEB_IMGUI}/include/imgui;${PELK_WEB_IMGUI}/include/imgui/backends")
# WebGL 2 through emscripten's GLES 3 headers and library.
add_library(OpenGL::OpenGL INTERFACE IMPORTED GLOBAL)
add_library(OpenGL::EGL INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The header-only libraries come from the machine's /usr/include, which the web compiler must not
# search as a whole (glibc's headers are there): a folder of links to just those.
set(PELK_WEB_HEADERS ${PROJECT_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${PELK_WEB_HEADERS})
foreach(dir nlohmann CLI stb curl)
  file(GLOB found LIST_DIRECTORIES true /usr/include/${dir} /usr/include/*-linux-gnu/${dir})
  list(GET found 0 found)
  if(NOT EXISTS ${PELK_WEB_HEADERS}/${dir})
    file(CREATE_LINK ${found} ${PELK_WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json CLI11::CLI11 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${PELK_WEB_HEADERS})

# What libc++ 13 lacks of C++20 (web/compat/), before its own headers.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)
# libc++ 13's coroutines are the experimental ones, which clang 14 warns of at every co_await.
add_compile_options(-fexceptions -sUSE_SDL=0 -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
