#pragma once
// What the rider's rules read of the running game every tick, through the rider's services:
// the update interval and the HUD lines (a logging stand-in when no HUD is installed).

#include "rider/RiderServices.h"

namespace rider {

// The engine's current update interval in whole milliseconds (8 without a clock).
inline int tickLength()
{
    RiderServices& s = riderServices();
    return s.updateInterval ? s.updateInterval() : 8;
}

inline RiderHud& hud()
{
    static RiderHud fallback;
    RiderServices& s = riderServices();
    return s.hud ? *s.hud : fallback;
}

} // namespace rider
