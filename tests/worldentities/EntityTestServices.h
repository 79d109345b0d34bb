#pragma once
// What the tests of the bonus, buoy and advert entities share: the services restored after each
// test, two advertising layers of the test's own (one seeded with the generated stand-in content,
// one empty) and a sloped point of the mountain.

#include "net/AdSpotManager.h"
#include "terrain/Terrain.h"
#include "worldentities/WorldEntityServices.h"

#include "support/GameProcess.h"
#include "support/TestSupport.h"

#include <string>

namespace entitytest {

// Restores the world entities' services when the test ends.
struct ServicesScope {
    WorldEntityServices saved = worldEntityServices();
    ~ServicesScope() { worldEntityServices() = saved; }
};

// The generated seed, through the tests' media tree.
inline std::string seedFolder()
{
    return std::string(QB_BINARY_DIR) + "/Media/ads/";
}

struct Adverts {
    qbtest::TempDir dir;
    RefPtr<AdSpotManager> seeded = new AdSpotManager;
    RefPtr<AdSpotManager> empty = new AdSpotManager;
    Adverts()
    {
        seeded->openCache(dir.file("seeded.db"), seedFolder());
        empty->openCache(dir.file("empty.db"), "");
        const auto screen = [](int& w, int& h) {
            w = 640;
            h = 480;
        };
        seeded->setScreenSizeSource(screen);
        empty->setScreenSizeSource(screen);
    }
};

// A point where the mountain falls steadily (normal 0.75..0.95 up), scanning from the middle.
inline Point3D slopePoint(const Terrain* terrain)
{
    for (float r = 0; r <= 1600; r += 40)
        for (float a = 0; a < 6.28f; a += 0.5f) {
            const float x = r * std::cos(a), z = r * std::sin(a);
            float h = 0.0f;
            Point3D n;
            if (!terrain->getHeight(x, z, h) || !terrain->getNormal(x, z, n))
                continue;
            if (n.y <= 0.75f || n.y >= 0.95f)
                continue;
            // The fall line must keep falling for 15 m: on a ridge or at a hollow's rim the
            // steps of a bonus trail would turn uphill.
            Point3D at(x, h, z);
            bool falling = true;
            for (int step = 0; step < 5 && falling; ++step) {
                const Point3D next = at + queryMostSteepestDirection(terrain, at, 1.0f) * 3.0f;
                float below = 0.0f;
                falling = terrain->getHeight(next.x, next.z, below) && below < at.y - 0.3f;
                at = Point3D(next.x, below, next.z);
            }
            if (falling)
                return Point3D(x, h, z);
        }
    return Point3D();
}

} // namespace entitytest
