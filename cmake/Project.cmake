# Source folders of the layout. Each becomes one static library named after its path
# (src/gfx/effects -> qb_gfx_effects). src/ itself holds only main.cpp.
set(QB_SOURCE_FOLDERS
  src/utils src/platform src/core src/debug
  src/gfx src/gfx/effects
  src/world src/data
  src/terrain src/forest
  src/physic src/physic/runtime src/io src/io/collada src/lua
  src/input src/camera src/entity src/ai src/rider src/heli src/avalanche
  src/game src/mesh
  src/sky src/sky/clouds src/particles
  src/sound src/sound/layer
  src/ui src/ui/widgets src/ui/dialogs src/ui/hud src/ui/screens src/ui/menus src/ui/launcher
  src/net src/editor
  libs/frostgui/core libs/frostgui/services
)

function(qb_library_name folder out)
  string(REGEX REPLACE "^(src|libs)/" "" n "${folder}")
  string(REPLACE "/" "_" n "${n}")
  set(${out} qb_${n} PARENT_SCOPE)
endfunction()

function(qb_add_source_libraries)
  set(libs)
  foreach(folder ${QB_SOURCE_FOLDERS})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
    if(NOT srcs)
      continue()
    endif()
    qb_library_name(${folder} lib)
    add_library(${lib} STATIC ${srcs})
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/libs)
    target_include_directories(${lib} PRIVATE ${CMAKE_SOURCE_DIR}/${folder})
    target_link_libraries(${lib} PUBLIC qb_deps)
    list(APPEND libs ${lib})
  endforeach()
  # The libraries call each other in both directions (the hub and the engines it drives), and
  # entity, effect and sound-effect classes register themselves from static initialisers that
  # nothing else references: every library is linked whole, so all of them are present.
  add_library(qb_all INTERFACE)
  string(REPLACE ";" "," group "${libs}")
  target_link_libraries(qb_all INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${group}>" qb_deps)
  target_include_directories(qb_all INTERFACE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/libs)
  set(QB_LIBRARIES ${libs} PARENT_SCOPE)
endfunction()
