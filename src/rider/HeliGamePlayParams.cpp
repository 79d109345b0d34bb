/*
 * Resets the ground flag and position; the constructor ignores both strings.
 */
#include "rider/HeliGamePlayParams.h"

HeliGamePlayParams::HeliGamePlayParams(const std::string&, const std::string&) {}

void HeliGamePlayParams::init()
{
    touchedGround = false;
    position = Point3D();
}
