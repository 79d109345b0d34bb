#include "physic/NxUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {

struct Expected {
    const char* file;
    const char* group;
    float scale;
    // Size along the model's up axis (z, or y for the y-up files), and the largest size across.
    float height, width;
    bool yUp;
};

// Every reference mesh a physic model or an entity loads, at the scale it is read with.
const Expected kMeshes[] = {
    {"rock.obj", "RockRef", 1.0f, 1.2f, 1.7f, true},
    {"start.obj", "StartRef", 0.1f, 4.0f, 8.3f, false},
    {"ziel.obj", "ZielRef", 0.1f, 4.5f, 9.3f, false},
    {"bcone.obj", "BConeRef", 0.025f, 1.2f, 0.9f, false},
    {"hutbig.obj", "LargehutRef", 1.0f, 4.5f, 7.9f, false},
    {"hutsmall.obj", "SmallHutRef", 1.0f, 3.6f, 3.4f, false},
    {"iglo.obj", "IgloRef", 0.5f, 3.0f, 8.0f, false},
    {"totem.obj", "TotemRef", 1.0f, 5.0f, 2.8f, false},
    {"brokentree.obj", "BrokenTreeRef", 1.0f, 3.0f, 1.5f, false},
    {"adboard4.obj", "AdRef", 1.0f, 3.0f, 4.0f, true},
    {"adbanner.obj", "adbannerref", 1.0f, 1.5f, 6.4f, false},
    {"flag.obj", "flagref", 1.0f, 4.0f, 1.6f, false},
    {"miniflag.obj", "wimpelref", 1.0f, 2.5f, 0.95f, false},
    {"tower.obj", "towerref", 1.0f, 6.0f, 2.4f, false},
};

} // namespace

TEST(ReferenceMeshes, EveryShippedMeshHasItsGroupAtItsSize)
{
    for (const Expected& e : kMeshes) {
        SCOPED_TRACE(e.file);
        NxUtils::ObjMesh mesh;
        ASSERT_TRUE(NxUtils::ReadObjMesh(qbtest::mediaDir() + "referenceobj/" + e.file, e.group, e.scale, mesh));
        ASSERT_GE(mesh.vertices.size(), 9u);
        ASSERT_GE(mesh.indices.size(), 3u);
        ASSERT_EQ(mesh.indices.size() % 3, 0u);

        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            lo[i % 3] = std::min(lo[i % 3], mesh.vertices[i]);
            hi[i % 3] = std::max(hi[i % 3], mesh.vertices[i]);
        }
        const int up = e.yUp ? 1 : 2;
        EXPECT_NEAR(hi[up] - lo[up], e.height, 0.1f * e.height);
        float across = 0;
        for (int a = 0; a < 3; ++a)
            if (a != up)
                across = std::max(across, hi[a] - lo[a]);
        EXPECT_NEAR(across, e.width, 0.1f * e.width);
        EXPECT_GE(lo[up], e.yUp ? -0.35f * e.height : -1e-4f); // standing on (or set into) the ground

        // Closed surfaces wound one way: every edge is met once in each direction.
        std::map<std::pair<uint32_t, uint32_t>, int> edges;
        for (size_t t = 0; t < mesh.indices.size(); t += 3)
            for (int k = 0; k < 3; ++k)
                ++edges[{mesh.indices[t + k], mesh.indices[t + (k + 1) % 3]}];
        for (const auto& [edge, n] : edges) {
            EXPECT_EQ(n, 1) << edge.first << "-" << edge.second;
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
        }
    }
}
