#pragma once
// The helicopter's gameplay parameters: its model variant, whether it touched the ground at a
// drop, and its position, read by its sound logic.

#include "entity/AbstractGamePlayParams.h"
#include "utils/Math3D.h"

#include <string>

class HeliGamePlayParams : public AbstractGamePlayParams {
  public:
    // The same two arguments as the rider's set; neither is kept.
    HeliGamePlayParams(const std::string& entityName, const std::string& configName);
    // Touched-ground flag cleared, position at the origin; the variant stays.
    void init();

    int modelVariant = 0; // 0, 1 or 2
    bool touchedGround = false;
    Point3D position;
};
