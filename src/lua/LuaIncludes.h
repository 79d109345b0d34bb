#pragma once
// The one place that includes Lua and luabind (private to src/lua). Debian's luabind is built
// with its C++11 interface (std::unique_ptr in its exported signatures) and still uses Boost's
// global bind placeholders.

#ifndef LUABIND_USE_CXX11
#define LUABIND_USE_CXX11
#endif
#ifndef BOOST_BIND_GLOBAL_PLACEHOLDERS
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#endif

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>
