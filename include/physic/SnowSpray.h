#pragma once
// Snow spray thrown where the board or the rider hits something. The particle systems install the
// emitter while their spray system exists; without one nothing is thrown.

#include "utils/Math3D.h"

#include <functional>

struct SnowSprayRequest {
    int count;            // particles
    float size;           // particle size
    float spread;         // random offset -0.5 .. 0.5 per axis, times this
    Point3D position;     // centre of the burst
    Point3D baseVelocity; // velocity every particle starts with
    Point3D direction;    // main direction of the burst
    bool firstEmitter;    // the spray model's first emitter, else its second
    int value;            // passed through to the emitter
};

using SnowSprayEmitter = std::function<void(const SnowSprayRequest&)>;

// Installs (or, with an empty function, removes) the emitter. Main thread only.
void setSnowSprayEmitter(SnowSprayEmitter emitter);
// Throws a spray through the installed emitter; nothing without one.
void emitSnowSpray(const SnowSprayRequest& request);
