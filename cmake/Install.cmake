# Install rules, in two components (cmake --install BUILD --component game|devel; both without one):
#   game:   bin/pelk-launch, share/pelk-launch/assets, the desktop entry, the icons, the AppStream
#           metainfo, the manual page, the copyright file
#   devel:  the engine libraries (platform and toolkit with the subsystem libraries under them),
#           their public headers under include/pelk, the CMake package PelkPlatform and pelk-platform.pc
# A consumer writes find_package(PelkPlatform) and links Pelk::platform and Pelk::toolkit.
# tools/package makes the Debian packages pelk-launch and pelk-platform-dev from the two.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

add_library(Pelk::platform ALIAS platform)
add_library(Pelk::toolkit ALIAS toolkit)

# --- the game ---------------------------------------------------------------------------------
# The Debian package puts the program in games/ and its data in share/games/ (tools/package sets
# these two); a plain install keeps bin/ and share/pelk-launch/. The program finds its assets at
# the same place relative to itself, so an install moves as a whole.
set(PELK_INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Where the game's program is installed, below the prefix")
set(PELK_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/pelk-launch CACHE STRING
    "Where the game's assets folder is installed, below the prefix")
file(RELATIVE_PATH pelk_assets_from_program /pelk/${PELK_INSTALL_GAMEDIR} /pelk/${PELK_INSTALL_GAMEDATADIR}/assets)
target_compile_definitions(pelk_app PRIVATE PELK_ASSETS_FROM_PROGRAM="${pelk_assets_from_program}")

install(TARGETS pelk-launch RUNTIME DESTINATION ${PELK_INSTALL_GAMEDIR} COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${PELK_INSTALL_GAMEDATADIR}/assets COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pelk-launch.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.pelk.launch.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/pelk-launch.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
foreach(size 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/pelk-launch-${size}.png RENAME pelk-launch.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/app/pelk-launch.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pelk-launch
        COMPONENT game)

# --- the engine libraries ---------------------------------------------------------------------
# Every library of ours that platform and toolkit are made of, found through their links, so a new
# subsystem library is exported without a change here.
function(pelk_collect_libraries out)
  set(found ${${out}})
  foreach(t ${ARGN})
    if(NOT TARGET ${t} OR t IN_LIST found)
      continue()
    endif()
    get_target_property(imported ${t} IMPORTED)
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(imported OR aliased)
      continue()
    endif()
    list(APPEND found ${t})
    get_target_property(links ${t} LINK_LIBRARIES)
    if(links)
      pelk_collect_libraries(found ${links})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
set(pelk_libraries)
pelk_collect_libraries(pelk_libraries platform toolkit)

# Inside the build the headers come from the checkout; installed, from include/pelk.
foreach(t ${pelk_libraries})
  get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
  set(wrapped)
  if(dirs)
    foreach(d ${dirs})
      if(d MATCHES "^\\$<")
        list(APPEND wrapped "${d}")
      else()
        list(APPEND wrapped "$<BUILD_INTERFACE:${d}>")
      endif()
    endforeach()
  endif()
  list(APPEND wrapped "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/pelk>")
  set_target_properties(${t} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${wrapped}")
endforeach()

install(TARGETS ${pelk_libraries} EXPORT PelkPlatformTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/pelk COMPONENT devel)
# Public headers only: the backends (bullet/, gl/, sdl/) and internal/ headers hold third-party
# types and stay inside the libraries.
foreach(layer platform toolkit)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${layer} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelk COMPONENT devel
          FILES_MATCHING PATTERN "*.h"
          PATTERN "internal" EXCLUDE PATTERN "bullet" EXCLUDE PATTERN "gl" EXCLUDE PATTERN "sdl" EXCLUDE
          PATTERN "JsonText.h" EXCLUDE)
endforeach()

# What the exported libraries link, and so what a consumer needs, read from their links: a line
# of CMake for PelkPlatformConfig.cmake, a pkg-config module and a Debian -dev package for each
# imported target they use. An imported target missing from this table stops the configure, so a
# new dependency cannot be forgotten in the package.
set(pelk_dependency_table
  "Threads::Threads|find_dependency(Threads)||"
  "OpenGL::OpenGL|OPENGL:OpenGL|opengl|libopengl-dev"
  "OpenGL::EGL|OPENGL:EGL|egl|libegl-dev"
  "ICU::uc|ICU:uc|icu-uc|libicu-dev"
  "ICU::i18n|ICU:i18n|icu-i18n|libicu-dev"
  "SQLite::SQLite3|find_dependency(SQLite3)|sqlite3|libsqlite3-dev"
  "nlohmann_json::nlohmann_json|find_dependency(nlohmann_json)||nlohmann-json3-dev"
  "PkgConfig::BULLET|pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)|bullet|libbullet-dev, pkg-config"
  "PkgConfig::IMGUI|pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)|imgui|libimgui-dev, pkg-config"
  "SDL2::SDL2|find_dependency(SDL2)|sdl2|libsdl2-dev"
  "CURL::libcurl|find_dependency(CURL)|libcurl|libcurl4-openssl-dev | libcurl-dev")
set(pelk_used)
foreach(t ${pelk_libraries})
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(links ${t} ${property})
    if(NOT links)
      continue()
    endif()
    foreach(l ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      # Imported targets are named with "::" (some, like PkgConfig::IMGUI, are visible only in the
      # folder that made them); plain names such as dl are linker flags.
      if(l MATCHES "::" AND NOT l IN_LIST pelk_used)
        list(APPEND pelk_used ${l})
      endif()
    endforeach()
  endforeach()
endforeach()
set(pelk_find_lines)
set(pelk_gl_components)
set(pelk_icu_components)
set(pelk_pc_requires)
set(pelk_dev_depends)
foreach(used ${pelk_used})
  set(row)
  foreach(entry ${pelk_dependency_table})
    if(entry MATCHES "^${used}\\|")
      set(row "${entry}")
    endif()
  endforeach()
  if(NOT row)
    message(FATAL_ERROR "An engine library links ${used}, which cmake/Install.cmake's dependency table does not "
                        "name: add how a consumer finds it")
  endif()
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 1 find)
  list(GET fields 2 pc)
  list(GET fields 3 deb)
  if(find MATCHES "^OPENGL:(.*)")
    list(APPEND pelk_gl_components ${CMAKE_MATCH_1})
  elseif(find MATCHES "^ICU:(.*)")
    list(APPEND pelk_icu_components ${CMAKE_MATCH_1})
  else()
    if(find MATCHES "^pkg_check_modules")
      list(PREPEND pelk_find_lines "find_dependency(PkgConfig)")
    endif()
    list(APPEND pelk_find_lines "${find}")
  endif()
  if(pc)
    list(APPEND pelk_pc_requires ${pc})
  endif()
  if(deb)
    string(REPLACE ", " ";" deb "${deb}")
    list(APPEND pelk_dev_depends ${deb})
  endif()
endforeach()
if(pelk_gl_components)
  list(JOIN pelk_gl_components " " c)
  list(APPEND pelk_find_lines "find_dependency(OpenGL COMPONENTS ${c})")
endif()
if(pelk_icu_components)
  list(JOIN pelk_icu_components " " c)
  list(APPEND pelk_find_lines "find_dependency(ICU COMPONENTS ${c})")
endif()
list(REMOVE_DUPLICATES pelk_find_lines)
list(REMOVE_DUPLICATES pelk_pc_requires)
list(REMOVE_DUPLICATES pelk_dev_depends)
list(SORT pelk_dev_depends)
list(JOIN pelk_find_lines "\n" PELK_FIND_DEPENDENCIES)
list(JOIN pelk_pc_requires " " PELK_PC_REQUIRES)
list(JOIN pelk_dev_depends ", " pelk_dev_depends_line)
# Read by tools/package for the Depends of pelk-platform-dev.
file(WRITE ${PROJECT_BINARY_DIR}/packaging/pelk-platform-dev.depends "${pelk_dev_depends_line}\n")

# pkg-config: the static libraries in one group, since they call each other in both directions.
set(PELK_PC_LIBS)
foreach(t ${pelk_libraries})
  get_target_property(type ${t} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    string(APPEND PELK_PC_LIBS " -l${t}")
  endif()
endforeach()
file(RELATIVE_PATH PELK_PC_TO_PREFIX /pelk/${CMAKE_INSTALL_LIBDIR}/pkgconfig /pelk)
string(REGEX REPLACE "/$" "" PELK_PC_TO_PREFIX "${PELK_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/pelk-platform.pc.in ${PROJECT_BINARY_DIR}/packaging/pelk-platform.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/pelk-platform.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT devel)

set(pelk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/PelkPlatform)
install(EXPORT PelkPlatformTargets NAMESPACE Pelk:: DESTINATION ${pelk_cmake_dir} COMPONENT devel)
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/PelkPlatformConfig.cmake.in
  ${PROJECT_BINARY_DIR}/PelkPlatformConfig.cmake INSTALL_DESTINATION ${pelk_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PelkPlatformConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PelkPlatformConfig.cmake ${PROJECT_BINARY_DIR}/PelkPlatformConfigVersion.cmake
        DESTINATION ${pelk_cmake_dir} COMPONENT devel)

