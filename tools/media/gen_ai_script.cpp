/*
 * Emits a Lua script held as one string literal; its think method turns the offset to the target
 * into a steering value kept in the AlienAI table.
 */
#include "MediaWriter.h"

// The alien rider's AI script: steers towards the chased rider. Base and math only, the rest of
// the standard library is not open to scripts.
QB_MEDIA_GENERATOR(ai_script)
{
    // Adjacent literals join into one string, so each Lua line needs its own \n, or a "--" comment
    // would swallow the line after it. atan2 uses only the ratio of side to ahead, so neither
    // distance nor the looking vector's length changes the steering: looking along (1, 0) at a
    // target offset by (10, 2) gives atan2(2, 10) = 0.197, times 1.5 = 0.30. Beyond about 38
    // degrees the clamp holds full lock, also for a target behind.
    w.write("ai_alien.lua", "-- The alien rider's AI: the controller calls AlienAI:think(status) each tick on the\n"
                            "-- ground and steers with right_analog_X_axis (-1 left .. 1 right).\n"
                            "AlienAI = {\n"
                            "  right_analog_X_axis = 0,\n"
                            "  steer_gain = 1.5,\n"
                            "}\n"
                            "\n"
                            "local function clamp(v, lo, hi)\n"
                            "  if v < lo then return lo end\n"
                            "  if v > hi then return hi end\n"
                            "  return v\n"
                            "end\n"
                            "\n"
                            "function AlienAI:think(status)\n"
                            "  local dx = status:GetTargetX() - status:GetRiderPosX()\n"
                            "  local dz = status:GetTargetZ() - status:GetRiderPosZ()\n"
                            "  local lx = status:GetLookingDirX()\n"
                            "  local lz = status:GetLookingDirZ()\n"
                            "  -- the target ahead of (dot) and to the right of (cross) the looking direction\n"
                            "  local ahead = lx * dx + lz * dz\n"
                            "  local side = lx * dz - lz * dx\n"
                            "  if ahead == 0 and side == 0 then\n"
                            "    self.right_analog_X_axis = 0\n"
                            "    return\n"
                            "  end\n"
                            "  self.right_analog_X_axis = clamp(math.atan2(side, ahead) * self.steer_gain, -1, 1)\n"
                            "end\n"
                            "\n"
                            "print(\"AlienAI: script loaded\")\n");
}
