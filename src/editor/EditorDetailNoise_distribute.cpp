// The detail-noise editor's scatter of a named type over the terrain.
#include "editor/EditorDetailNoise.h"

#include "utils/Log.h"

#include "editor/EditorTerrain.h"

#include "data/TerrainStruct.h"
#include "terrain/HeightFunctions.h"

#include <cmath>
#include <cstdio>

int EditorDetailNoise::distribute(const NoiseDistributionParams& r)
{
    const PerlinHeightFunction noise(static_cast<int>(r.octaves), r.amplitude, r.persistence, r.baseFrequency);
    float alongX = 0.0f, alongZ = 0.0f;
    services_->terrainExtent(alongX, alongZ);
    const int w = static_cast<int>(alongX);
    const int h = static_cast<int>(alongZ);
    const bool shapes = services_->resetDebugShapes();
    TerrainStruct* set = currentTerrain();
    DetailNoiseStruct type =
        set && terrainEditor_ ? terrainEditor_->getDetailNoiseType(typeName_) : DetailNoiseStruct();
    // The marks are coloured by their share of the total; a total of zero (the default) would
    // divide by zero.
    const float colourScale = r.totals > 0.0f ? r.totals : 1.0f;

    int placed = 0;
    // The outer loop runs over the x-count extent and the inner over the z-count extent; on the
    // square terrain both are equal.
    for (int z = -w / 2; z < w / 2; z += kGridStep) {
        for (int x = -h / 2; x < h / 2; x += kGridStep) {
            if (static_cast<float>(placed) > r.totals)
                return placed;
            const float fx = static_cast<float>(x), fz = static_cast<float>(z);
            const float radius = std::sqrt(fz * fz + fx * fx);
            const float quadrant = std::asin(fx / radius);
            logOutput(LOG_DEBUG, "x %d z %d\nRADIUS %g\nYAW %g\nW %d\nH %d\n", x, z, radius, quadrant, w, h);
            // At the centre the quadrant is not a number and every comparison fails.
            if (!(r.minRadius < radius && radius < r.maxRadius && r.minQuadrant < quadrant && quadrant < r.maxQuadrant))
                continue;
            const float value = noise.getHeight(fx, fz);
            logOutput(LOG_DEBUG, "  NOISE %g\n", value);
            if (!(r.minClamp < value && value < r.maxClamp))
                continue;
            float height = 0.0f;
            Point3D normal(0.0f, 0.0f, 0.0f);
            services_->heightAndNormal(fx, fz, height, normal);
            if (!(r.minHeight < height && height < r.maxHeight && r.minSteepness < normal.y &&
                  normal.y < r.maxSteepness))
                continue;
            type.posx = fx;
            type.posy = height;
            type.posz = fz;
            if (set)
                set->addDetailNoise(type);
            if (shapes)
                services_->addDebugShape(Point3D(fx, height, fz), normal,
                                         Point3D(type.top_radius, type.bottom_radius, type.scale),
                                         Point3D(static_cast<float>(placed) / colourScale, 0.2f, 0.2f));
            logOutput(LOG_DEBUG, " NOISE ADDED%d\n", placed);
            ++placed;
        }
    }
    return placed;
}
