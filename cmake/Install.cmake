# Install rules and the Debian package.
#   game:   bin/pelk-launch, share/pelk-launch/assets, the desktop entry, the icon, the manual page
#   devel:  the engine libraries (platform and toolkit with the subsystem libraries under them),
#           their public headers under include/pelk, and the CMake package PelkPlatform
# A consumer writes find_package(PelkPlatform) and links Pelk::platform and Pelk::toolkit.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

add_library(Pelk::platform ALIAS platform)
add_library(Pelk::toolkit ALIAS toolkit)

# --- the game ---------------------------------------------------------------------------------
install(TARGETS pelk-launch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pelk-launch/assets
        COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pelk-launch.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pelk-launch.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps COMPONENT game)
install(FILES ${PROJECT_BINARY_DIR}/app/pelk-launch.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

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

set(pelk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/PelkPlatform)
install(EXPORT PelkPlatformTargets NAMESPACE Pelk:: DESTINATION ${pelk_cmake_dir} COMPONENT devel)
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/PelkPlatformConfig.cmake.in
  ${PROJECT_BINARY_DIR}/PelkPlatformConfig.cmake INSTALL_DESTINATION ${pelk_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PelkPlatformConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PelkPlatformConfig.cmake ${PROJECT_BINARY_DIR}/PelkPlatformConfigVersion.cmake
        DESTINATION ${pelk_cmake_dir} COMPONENT devel)

# --- the Debian package (tools/package) ---------------------------------------------------------
# The game only; its library dependencies come from the binary itself (dpkg-shlibdeps), so the
# package needs the runtime libraries and never their -dev packages.
set(CPACK_PACKAGE_NAME pelk-launch)
set(CPACK_PACKAGE_VENDOR "Pelk Studio")
set(CPACK_PACKAGE_CONTACT "Pelk Studio <studio@pelk.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY pelk-launch)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Read or opened at run time rather than linked, so dpkg-shlibdeps cannot see them: the UI font,
# SDL2 (platform/window/sdl/SdlLibrary.cpp opens it by its soname when a window or a device is
# wanted; 2.24 for SDL_ResetHint, the newest function it calls) and libcurl (opened by the
# analytics uploader's first request; 7.85 for CURLOPT_PROTOCOLS_STR).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-2.0-0 (>= 2.24.0), libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
