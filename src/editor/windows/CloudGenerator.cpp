/*
 * Scatters clouds over the terrain from a set of distribution numbers. generateClouds turns the
 * numbers into a lattice with cloudLattice, keeps the points whose noise lies in the clamp band,
 * draws a height and places a cloud if its underside clears the ground. Each cloud goes to the
 * job's owner and, if set, to the marker callback. The result is the number placed, or -1 if the
 * job cannot run.
 */
#include "editor/windows/CloudGenerator.h"

#include "utils/Log.h"

#include "editor/WorldWindows.h"
#include "terrain/HeightFunctions.h"
#include "utils/Random.h"

#include <cstdio>

namespace editorui {

namespace {

void logLine(const char* text)
{
    logOutput(LOG_PROGRESS, "%s\n", text);
    std::fflush(stdout);
}

} // namespace

NoiseDistributionParams initialCloudDistribution()
{
    NoiseDistributionParams p;
    const float values[16] = {1.0f, 6.0f, 2000.0f, 0.0f, 6.0f, 3.0f, 6.0f, 0.0f,
                              0.4f, 0.2f, 0.0f,    1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The order of the pointers has to match the values above: the second entry sets minSteepness
    // to 6, which cloudLattice uses as its split.
    float* fields[16] = {&p.maxSteepness, &p.minSteepness, &p.maxHeight,     &p.minHeight,
                         &p.maxQuadrant,  &p.minQuadrant,  &p.maxRadius,     &p.minRadius,
                         &p.maxClamp,     &p.minClamp,     &p.totals,        &p.octaves,
                         &p.amplitude,    &p.persistence,  &p.baseFrequency, &p.scale};
    for (int i = 0; i < 16; ++i)
        *fields[i] = values[i];
    return p;
}

CloudLattice cloudLattice(const NoiseDistributionParams& p, const CloudGround& ground)
{
    CloudLattice lattice;
    lattice.split = static_cast<int>(p.minSteepness);
    if (!lattice.valid())
        return lattice;
    const int extentZ = static_cast<int>(static_cast<float>(ground.samplesZ()) * ground.spacing());
    const int extentX = static_cast<int>(static_cast<float>(ground.samplesX()) * ground.spacing());
    // Both axes start from half the z extent: the fields are square, and the points stay those
    // designers already know from the window's numbers.
    const int half = extentZ / 2;
    // Whole-number division: an extent of 1000 split by 6 gives steps of 166, so six steps cover
    // 996. On a square field of 600 the initial numbers give z from -300 to 300 and x from 0 to
    // 300.
    const int stepZ = extentZ / lattice.split;
    const int stepX = extentX / lattice.split;
    lattice.zStart = static_cast<int>(p.minRadius * static_cast<float>(stepZ) - static_cast<float>(half));
    lattice.zEnd = static_cast<int>(p.maxRadius * static_cast<float>(stepZ) - static_cast<float>(half));
    lattice.xStart = static_cast<int>(p.minQuadrant * static_cast<float>(stepX) - static_cast<float>(half));
    lattice.xEnd = static_cast<int>(p.maxQuadrant * static_cast<float>(stepX) - static_cast<float>(half));
    return lattice;
}

int generateClouds(const CloudGeneratorJob& job)
{
    const NoiseDistributionParams& p = job.params;
    if (!job.ground || !job.owner) {
        logLine("cloud generator: no terrain to place clouds on");
        return -1;
    }
    const CloudLattice lattice = cloudLattice(p, *job.ground);
    if (!lattice.valid()) {
        // A split of 0 would divide the field by zero.
        logLine("cloud generator: split must be at least 1");
        return -1;
    }
    qb::Random& random = job.random ? *job.random : qb::globalRandom();
    const PerlinHeightFunction noise(static_cast<int>(p.octaves), p.amplitude, p.persistence, p.baseFrequency);
    const float hx = job.shapeExtent.x * 0.5f;
    const float hz = job.shapeExtent.z * 0.5f;
    const float halfY = job.shapeExtent.y * 0.5f;
    // Totals 0 is the window's default: a count over 0 would paint no finite colour.
    const float colourDivisor = p.totals > 0.0f ? p.totals : 1.0f;

    int placed = 0;
    bool stopped = false;
    for (int z = lattice.zStart; z < lattice.zEnd && !stopped; z += CloudLattice::kStep) {
        for (int x = lattice.xStart; x < lattice.xEnd; x += CloudLattice::kStep) {
            // The test is strict and comes before placing: with totals 0 the first cloud is still
            // placed and the loop stops at the next point.
            if (static_cast<float>(placed) > p.totals) {
                // The break leaves only the inner loop; the flag ends the outer one.
                stopped = true;
                break;
            }
            const float fx = static_cast<float>(x), fz = static_cast<float>(z);
            const float n = noise.getHeight(fx, fz);
            // Both limits are excluded, and a noise value that is not a number is skipped as well.
            if (!(p.minClamp < n && n < p.maxClamp))
                continue;
            // A read off the field leaves its 0: a corner outside counts as ground at 0.
            float ground = 0.0f;
            Point3D normal(0.0f, 0.0f, 0.0f);
            job.ground->heightAndNormal(fx, fz, ground, normal);
            const float corners[4][2] = {
                {fx - hx, fz - hz}, {fx + hx, fz + hz}, {fx + hx, fz - hz}, {fx - hx, fz + hz}};
            float cornerHeight[4];
            for (int c = 0; c < 4; ++c) {
                cornerHeight[c] = 0.0f;
                Point3D unused;
                job.ground->heightAndNormal(corners[c][0], corners[c][1], cornerHeight[c], unused);
            }
            // One number is drawn for each point inside the noise band, even if the clearance test
            // then rejects it.
            const float r = random.nextUnit();
            // With heights 0 and 2000 a draw of 0.5 gives 3000; a shape 200 high then has its
            // underside at 2900, and all four corners must be lower.
            const float y = p.minHeight + (p.maxHeight - p.minHeight) * r + p.maxHeight;
            const float bottom = y - halfY;
            bool clear = true;
            for (float h : cornerHeight)
                clear = clear && h < bottom;
            if (!clear)
                continue;
            job.owner->placeCloud(fx, y, fz, 0.0f, normal.y, 0.0f, job.shape);
            if (job.marker) {
                CloudMarker marker{Point3D(fx, y, fz), {static_cast<float>(placed) / colourDivisor, 0.2f, 0.2f, 0.5f}};
                job.marker(marker);
            }
            ++placed;
        }
    }
    logOutput(LOG_PROGRESS, "cloud generator: %d clouds placed\n", placed);
    std::fflush(stdout);
    return placed;
}

} // namespace editorui
