/*
 * Lets Lua scripts read the game's state through small free functions, each taking the parameter
 * set by reference and answering with a plain value. bindScriptTypes registers them as methods of
 * one script class and has to run on a state before pushGamePlayStatus can hand that state a
 * parameter set. LuaObject does the first in its constructor, and callThink does the second to
 * pass the set to the script's think function. SetAlienAIAwake is the one bound function that
 * writes to the set.
 */
#include "LuaBindings.h"

#include "LuaIncludes.h"
#include "rider/RiderGamePlayParams.h"
#include "utils/Math3D.h"

#include <stdexcept>

// Bound functions report failures by throwing: luabind turns the exception into a script error,
// which the host's protected call logs with the script's file and line.

namespace {

using Params = RiderGamePlayParams;

bool getRiderAirStatus(Params& p)
{
    return p.airGround().isOnAir();
}
float getJumpPreload(Params& p)
{
    return p.airGround().jumpCharge;
}
float getSpeedInKmh(Params& p)
{
    return SpeedParams::toKmh(p.speed().speed);
}
int getFakey(Params& p)
{
    return p.control().getFakeyFactor();
}
bool getRegularOrFakey(Params& p)
{
    // True means fakey and false regular, which the script name GetRegularOrFaky leaves open.
    return p.control().fakey;
}
// The terrain queries were never given a body: scripts get a level, flat world.
float flatAnswer(Params&, float, float)
{
    return 0.0f;
}
// Accepts the call and ignores it, so a script that sets marks runs on without an error.
void setMark(Params&, int, int, float, float) {}

// Vectors go out one axis at a time, so a script needs no Point3D to read them.
float velocityX(Params& p)
{
    return p.physics().velocity.x;
}
float velocityY(Params& p)
{
    return p.physics().velocity.y;
}
float velocityZ(Params& p)
{
    return p.physics().velocity.z;
}
float lookingX(Params& p)
{
    return p.physics().forward.x;
}
float lookingY(Params& p)
{
    return p.physics().forward.y;
}
float lookingZ(Params& p)
{
    return p.physics().forward.z;
}
float positionX(Params& p)
{
    return p.physics().position.x;
}
float positionY(Params& p)
{
    return p.physics().position.y;
}
float positionZ(Params& p)
{
    return p.physics().position.z;
}

int getAlienAwake(Params& p)
{
    // Lua treats 0 as true, so a script has to compare the result with 1; a bare "if" would also
    // pass while the flag is off.
    return p.alienParams().aiAwake ? 1 : 0;
}
void setAlienAwake(Params& p, bool awake)
{
    // Writes through the reference into the game's own set, so the change outlasts the think call.
    p.alienParams().aiAwake = awake;
}
int getGameTicks(Params& p)
{
    return p.alienParams().getGameTicks();
}

// Without a "rider0" there is nothing to chase: a script error rather than a stop of the game.
Point3D target(Params& p)
{
    bool found = false;
    const Point3D t = p.alienParams().getTarget(&found);
    // The throw ends the running think, and callThink then returns false. Each of the three axis
    // getters repeats the lookup and can fail this way.
    if (!found)
        throw std::runtime_error("no target: there is no rider \"rider0\"");
    return t;
}
float targetX(Params& p)
{
    return target(p).x;
}
float targetY(Params& p)
{
    return target(p).y;
}
float targetZ(Params& p)
{
    return target(p).z;
}

void registerEntity(const luabind::object&) {}
// Scripts cannot create entities: what they would create was never decided, and a script must
// not be able to stop the game.
void createEntity(const char*, const char*, const luabind::object&)
{
    throw std::runtime_error("entity.Create: scripts cannot create entities");
}
void attachAIScript(const luabind::object&, const char*) {}

} // namespace

namespace luabindings {

void bindScriptTypes(lua_State* state)
{
    using namespace luabind;
    // An unnamed module puts both classes among the globals. GamePlayStatus has no constructor, so
    // scripts only get the one pushed to them. Point3D scales as "v * 2", while "2 * v" has no
    // operator. The quoted names are what scripts call: respelling "GetFaky" would break its
    // callers.
    module(state)[class_<Point3D>("Point3D")
                      .def(constructor<>())
                      .def(constructor<float, float, float>())
                      .def(const_self + const_self)
                      .def(const_self - const_self)
                      .def(const_self * float())
                      .def(const_self / float())
                      .def("set", &Point3D::set)
                      .def("dist", &Point3D::dist)
                      .def("dist2", &Point3D::dist2)
                      .def("dot", &Point3D::dot)
                      .def("cross", &Point3D::cross)
                      .def("mag", &Point3D::mag)
                      .def("magsquared", &Point3D::magsquared)
                      .def("unit", &Point3D::unit)
                      .def("unitize", &Point3D::unitize)
                      .def("rotate", &Point3D::rotate)
                      .def("rotate_self", &Point3D::rotate_self),
                  class_<RiderGamePlayParams>("GamePlayStatus")
                      .def("GetRiderAirStatus", &getRiderAirStatus)
                      .def("GetJumpVorspannKraft", &getJumpPreload)
                      .def("GetSpeedInKMH", &getSpeedInKmh)
                      .def("GetFaky", &getFakey)
                      .def("GetRegularOrFaky", &getRegularOrFakey)
                      .def("GetHeight", &flatAnswer)
                      .def("GetTerrainSteepnessAtPos", &flatAnswer)
                      .def("GetTerrainSteepnessYawAtPos", &flatAnswer)
                      .def("SetMark", &setMark)
                      .def("GetRiderLinearVelocityX", &velocityX)
                      .def("GetRiderLinearVelocityY", &velocityY)
                      .def("GetRiderLinearVelocityZ", &velocityZ)
                      .def("GetLookingDirX", &lookingX)
                      .def("GetLookingDirY", &lookingY)
                      .def("GetLookingDirZ", &lookingZ)
                      .def("GetRiderPosX", &positionX)
                      .def("GetRiderPosY", &positionY)
                      .def("GetRiderPosZ", &positionZ)
                      .def("GetAlienAIAwake", &getAlienAwake)
                      .def("SetAlienAIAwake", &setAlienAwake)
                      .def("GetCurrentGameTicks", &getGameTicks)
                      .def("GetTargetX", &targetX)
                      .def("GetTargetY", &targetY)
                      .def("GetTargetZ", &targetZ)];
    module(state, "entity")[def("Register", &registerEntity), def("Create", &createEntity),
                            def("TEST_AttachAIScript", &attachAIScript)];
}

void pushGamePlayStatus(lua_State* state, RiderGamePlayParams& params)
{
    // boost::ref makes luabind hold a reference instead of a copy, so params must outlive every
    // use the script makes of it. Exactly one value is left on the stack, which callThink counts
    // as the second argument after self.
    luabind::object(state, boost::ref(params)).push(state);
}

} // namespace luabindings
