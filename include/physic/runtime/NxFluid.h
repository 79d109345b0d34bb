#pragma once
// Fluids are not simulated by this runtime: NxScene::createFluid refuses every description (null and
// a report), so code that needs a fluid does without.

#include "physic/runtime/NxFoundation.h"

namespace nx {

struct NxFluidDesc {
    NxU32 maxParticles = 32767;
    NxReal restParticlesPerMeter = 50;
    NxReal kernelRadiusMultiplier = 1.2f;
    NxReal restDensity = 1000;
    void* particlesWriteData = nullptr;
    NxU32* numParticlesWriteData = nullptr;
    NxU32 flags = 0;
};

class NxFluid;

} // namespace nx
