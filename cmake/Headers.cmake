# Who sees which headers. Every include is written from the top of the checkout
# ("platform/core/Scene.h"), yet the checkout itself is on no one's include path: each target gets
# folders under the build tree that hold links to its own headers at those same paths,
#   include/<target>/public   the headers its users may include (a PUBLIC include directory);
#   include/<target>/private  its internal/ and backend (bullet/, gl/, sdl/) headers, which only the
#                             target's own sources see.
# So a file compiles against one of our headers only when its target links the target that holds
# it, and never against another target's internals: the link graph is the layer graph.
# An include through one of these folders names the link's path in messages; it is the same file.

# pelk_headers(TARGET PATTERN...) gives TARGET the headers matched by the patterns (relative to the
# top of the checkout, searched recursively: "platform/core/*.h"), except those an earlier call
# gave to another target: a header belongs to one target. An INTERFACE library gets the public
# ones as an INTERFACE include directory.
function(pelk_headers target)
  set(base ${PROJECT_BINARY_DIR}/include/${target})
  # Made afresh at every configure, so a header moved or removed leaves no link behind.
  file(REMOVE_RECURSE ${base})
  file(MAKE_DIRECTORY ${base}/public)
  set(private OFF)
  foreach(pattern ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${pattern})
    get_property(claimed GLOBAL PROPERTY PELK_CLAIMED_HEADERS)
    foreach(header ${found})
      if(header IN_LIST claimed)
        continue()
      endif()
      set_property(GLOBAL APPEND PROPERTY PELK_CLAIMED_HEADERS ${header})
      if(header MATCHES "/(internal|bullet|gl|sdl)/")
        set(kind private)
        set(private ON)
      else()
        set(kind public)
      endif()
      get_filename_component(dir ${base}/${kind}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${base}/${kind}/${header} SYMBOLIC)
    endforeach()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${base}/public)
  else()
    target_include_directories(${target} PUBLIC ${base}/public)
  endif()
  if(private)
    target_include_directories(${target} PRIVATE ${base}/private)
  endif()
  set_target_properties(${target} PROPERTIES PELK_PRIVATE_HEADERS ${base}/private)
endfunction()

# pelk_sees_internals(TARGET OF) lets TARGET (a test or a fuzzer that drives a library's internals
# directly) include the private headers of OF as well.
function(pelk_sees_internals target of)
  get_target_property(dir ${of} PELK_PRIVATE_HEADERS)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

# pelk_write_stand_ins(DIR RULE HEADER...) writes into DIR, for each header name (as an #include
# names it), a stand-in that stops the compile with "<name> RULE".
function(pelk_write_stand_ins dir rule)
  foreach(header ${ARGN})
    if(NOT EXISTS ${dir}/${header})
      file(WRITE ${dir}/${header} "#error \"<${header}> ${rule}\"\n")
    endif()
  endforeach()
endfunction()

# pelk_stand_ins_first(DIR TARGET...) puts a folder of stand-ins first on each target's include path.
function(pelk_stand_ins_first dir)
  foreach(target ${ARGN})
    target_include_directories(${target} BEFORE PRIVATE ${dir})
  endforeach()
endfunction()

# Third-party headers on the compiler's own search path (/usr/include) are found by any file,
# whatever its target links. Above the engine layer a folder of stand-ins under the same names comes
# first on the include path, and each stops the compile with the rule: toolkit/, game/ and app/
# reach these libraries only through the engine layer's own headers.
set(PELK_REFUSED_HEADERS ${PROJECT_BINARY_DIR}/include/refused)
foreach(base /usr/include /usr/include/${CMAKE_LIBRARY_ARCHITECTURE})
  file(GLOB found RELATIVE ${base} ${base}/nlohmann/*.hpp ${base}/unicode/*.h ${base}/GL/*.h ${base}/EGL/*.h
       ${base}/SDL2/*.h ${base}/bullet/*.h ${base}/imgui/*.h ${base}/stb/*.h ${base}/sqlite3.h ${base}/curl/*.h)
  pelk_write_stand_ins(${PELK_REFUSED_HEADERS}
    "is the engine layer's to wrap: include the platform/ header that wraps it" ${found})
endforeach()

# pelk_refuse_wrapped_headers(TARGET...) puts the stand-ins first on each target's include path.
function(pelk_refuse_wrapped_headers)
  pelk_stand_ins_first(${PELK_REFUSED_HEADERS} ${ARGN})
endfunction()

# The device libraries' headers (SDL, OpenGL and EGL, Dear ImGui's backends for them) are named only
# in a subsystem's backend folders (sdl/, gl/), which build apart (pelk_device_backend in
# platform/CMakeLists.txt). Every other source of the engine layer meets stand-ins of the same names
# first, under SDL's bare names too, and each stops the compile with the rule.
set(PELK_REFUSED_DEVICE_HEADERS ${PROJECT_BINARY_DIR}/include/refused-devices)
foreach(base /usr/include /usr/include/${CMAKE_LIBRARY_ARCHITECTURE})
  file(GLOB found RELATIVE ${base} ${base}/SDL2/*.h ${base}/GL/*.h ${base}/EGL/*.h ${base}/GLES2/*.h
       ${base}/GLES3/*.h)
  file(GLOB bare RELATIVE ${base}/SDL2 ${base}/SDL2/*.h)
  file(GLOB imgui RELATIVE ${base}/imgui/backends ${base}/imgui/backends/imgui_impl_*.h)
  pelk_write_stand_ins(${PELK_REFUSED_DEVICE_HEADERS}
    "is for the device backends: include it only in a sdl/ or gl/ folder" ${found} ${bare} ${imgui})
endforeach()

# pelk_refuse_device_headers(TARGET...) puts the device stand-ins first on each target's include path.
function(pelk_refuse_device_headers)
  pelk_stand_ins_first(${PELK_REFUSED_DEVICE_HEADERS} ${ARGN})
endfunction()
