# Source folders of the layout. Each becomes one static library named after its path
# (src/gfx/effects -> qb_gfx_effects). src/ itself holds only main.cpp. The libraries include
# each other one way only (scripts/check-includes fails on a cycle between them).
set(QB_SOURCE_FOLDERS
  src/utils src/platform src/services src/core src/debug
  src/gfx src/gfx/effects
  src/world src/data
  src/terrain src/forest
  src/physic src/physic/runtime src/physic/collada src/io src/lua
  src/input src/camera src/entity src/ai src/rider src/heli src/avalanche src/worldentities
  src/states src/game src/mesh
  src/sky src/particles
  src/sound src/sound/layer
  src/ui src/ui/widgets src/ui/dialogs src/ui/hud src/ui/screens src/ui/menus src/ui/launcher
  src/net src/editor src/editor/windows src/app
  libs/frostgui
)

# A library made of several folders, for folders that cannot stand apart: the GUI toolkit's core
# draws the images and type faces of its services, and the services throw the toolkit's one
# exception, measure in its geometry and free their textures through its renderer.
set(QB_LIBRARY_PARTS_libs/frostgui libs/frostgui/core libs/frostgui/services)

# Standard headers nearly every source parses: each library reuses one precompiled copy of them.
# Only these: every source maps the whole precompiled header, so a header few sources need (Boost's
# archives, <filesystem>) costs every other source more than it saves the few (each precompiled
# megabyte is paged in by every unit; with the archives the header was half as large again and a
# library source took a sixth longer). <unistd.h> is listed because Boost's headers brought it in
# and a source may use it without naming it. A folder that is the only user of a heavy library
# gets its own precompiled header with that library added, so the heavy library stays invisible
# everywhere else.
set(QB_SOURCE_PCH_HEADERS
  <algorithm> <array> <atomic> <cassert> <chrono> <climits> <cmath> <cstdarg> <cstddef> <cstdint>
  <cstdio> <cstdlib> <cstring> <fstream> <functional> <iomanip> <iterator> <list> <map> <memory>
  <mutex> <set> <sstream> <string> <thread> <utility> <vector> <unistd.h>)
set(QB_PCH_EXTRA_src/physic/runtime <btBulletDynamicsCommon.h>)
set(QB_PCH_EXTRA_src/mesh <cal3d/cal3d.h>)

# Library sources compiled together, this many to a unit (0: each alone, e.g. to find which
# source a fault or a slow compile comes from).
set(QB_UNITY_BATCH 12 CACHE STRING "Library sources compiled together in one unit (0: each alone)")

function(qb_library_name folder out)
  string(REGEX REPLACE "^(src|libs)/" "" n "${folder}")
  string(REPLACE "/" "_" n "${n}")
  set(${out} qb_${n} PARENT_SCOPE)
endfunction()

function(qb_add_source_libraries)
  add_library(qb_srcpch OBJECT ${CMAKE_SOURCE_DIR}/cmake/PchAnchor.cpp)
  target_link_libraries(qb_srcpch PRIVATE qb_deps)
  target_precompile_headers(qb_srcpch PRIVATE ${QB_SOURCE_PCH_HEADERS})
  set(libs)
  foreach(folder ${QB_SOURCE_FOLDERS})
    set(parts ${folder})
    if(QB_LIBRARY_PARTS_${folder})
      set(parts ${QB_LIBRARY_PARTS_${folder}})
    endif()
    set(srcs)
    foreach(part ${parts})
      file(GLOB part_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${part}/*.cpp ${CMAKE_SOURCE_DIR}/${part}/*.c)
      list(APPEND srcs ${part_srcs})
    endforeach()
    if(NOT srcs)
      continue()
    endif()
    qb_library_name(${folder} lib)
    add_library(${lib} STATIC ${srcs})
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/libs)
    foreach(part ${parts})
      target_include_directories(${lib} PRIVATE ${CMAKE_SOURCE_DIR}/${part})
    endforeach()
    target_link_libraries(${lib} PUBLIC qb_deps)
    if(QB_UNITY_BATCH GREATER 0)
      # Several sources of a library share one unit, so the headers they include are read once per
      # unit. Helpers in anonymous namespaces and file-static names then meet: a library's sources
      # give them distinct names, or share one copy where they are the same code. GCC takes a type
      # from an anonymous namespace inside an included source for a header's and would warn.
      set_target_properties(${lib} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QB_UNITY_BATCH})
      target_compile_options(${lib} PRIVATE -Wno-subobject-linkage)
    endif()
    if(QB_PCH_EXTRA_${folder})
      target_precompile_headers(${lib} PRIVATE ${QB_SOURCE_PCH_HEADERS} ${QB_PCH_EXTRA_${folder}})
    else()
      target_precompile_headers(${lib} REUSE_FROM qb_srcpch)
    endif()
    list(APPEND libs ${lib})
  endforeach()
  # The libraries include each other one way only (scripts/check-includes), but entity, effect and
  # sound-effect classes and a few of the hub's and the game's seams register themselves from
  # static initialisers that nothing else references: every library is linked whole, so all of
  # them are present.
  add_library(qb_all INTERFACE)
  string(REPLACE ";" "," group "${libs}")
  target_link_libraries(qb_all INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${group}>" qb_deps)
  target_include_directories(qb_all INTERFACE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/libs)
  set(QB_LIBRARIES ${libs} PARENT_SCOPE)
endfunction()
