#pragma once
// The types the scripts see (private to src/lua).

struct lua_State;
class RiderGamePlayParams;

namespace luabindings {

// Registers "Point3D", "GamePlayStatus" and the namespace "entity"; luabind must be open.
void bindScriptTypes(lua_State* state);
// Pushes the parameter set by reference as a "GamePlayStatus".
void pushGamePlayStatus(lua_State* state, RiderGamePlayParams& params);

} // namespace luabindings
