# External libraries, all from Debian packages. One interface target, qb_deps, carries them;
# which code may call which library is a rule of the code, not of the build.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(Boost 1.74 REQUIRED COMPONENTS serialization system)

pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(DEVIL REQUIRED IMPORTED_TARGET IL ILU ILUT)
pkg_check_modules(CAL3D REQUIRED IMPORTED_TARGET cal3d)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.2)
pkg_check_modules(LUABIND REQUIRED IMPORTED_TARGET luabind)
pkg_check_modules(ERFA REQUIRED IMPORTED_TARGET erfa)
# Signatures of the game update (the game and its updater); archives only in the updater.
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

find_library(XMLRPCPP_LIBRARY xmlrpcpp REQUIRED)
find_path(XMLRPCPP_INCLUDE_DIR XmlRpc.h PATH_SUFFIXES xmlrpcpp REQUIRED)

add_library(qb_deps INTERFACE)
target_include_directories(qb_deps SYSTEM INTERFACE ${XMLRPCPP_INCLUDE_DIR})
target_link_libraries(qb_deps INTERFACE
  PkgConfig::SDL PkgConfig::GLEW PkgConfig::GLU OpenGL::GL OpenGL::GLX
  PkgConfig::BULLET PkgConfig::OPENAL PkgConfig::SNDFILE PkgConfig::FREETYPE
  PkgConfig::TINYXML PkgConfig::CURL PkgConfig::SQLITE PkgConfig::DEVIL PkgConfig::CAL3D
  PkgConfig::LUA PkgConfig::LUABIND PkgConfig::ERFA PkgConfig::LIBCRYPTO ${XMLRPCPP_LIBRARY}
  Boost::serialization Boost::system
  Threads::Threads ${CMAKE_DL_LIBS})
# Debian's TinyXML is built with its STL interface.
target_compile_definitions(qb_deps INTERFACE TIXML_USE_STL)
# Mark the packages' headers as system headers so their warnings do not count as ours.
foreach(_t PkgConfig::SDL PkgConfig::GLEW PkgConfig::BULLET PkgConfig::OPENAL PkgConfig::SNDFILE
           PkgConfig::FREETYPE PkgConfig::TINYXML PkgConfig::CURL PkgConfig::DEVIL PkgConfig::CAL3D
           PkgConfig::LUA PkgConfig::LUABIND)
  get_target_property(_inc ${_t} INTERFACE_INCLUDE_DIRECTORIES)
  if(_inc)
    set_target_properties(${_t} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}")
  endif()
endforeach()
