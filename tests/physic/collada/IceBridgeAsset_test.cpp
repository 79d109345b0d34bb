// The generated ice bridge asset: one rigid body per block of the bridge model, named Box01 ...
#include "ReaderTestSupport.h"

#include <cstdio>

using namespace readertest;

TEST_F(LogFixture, IceBridgeAssetHasItsBoxesByName)
{
    const std::string path = qbtest::mediaDir() + "referenceobj/icebridge.pml";
    std::unique_ptr<nxml::Library> l(nxml::loadLibrary(path.c_str()));
    ASSERT_TRUE(l) << path << " (run the media target)";
    EXPECT_EQ(log().find("WARNING"), std::string::npos) << log();
    EXPECT_EQ(log().find("ERROR"), std::string::npos) << log();
    ASSERT_EQ(l->models.count(), 1);
    EXPECT_EQ(l->models[0]->bodies.count(), 12);
    for (int i = 1; i <= 12; ++i) {
        char name[8];
        std::snprintf(name, sizeof(name), "Box%02d", i);
        nxml::RigidBody* b = body(*l, name);
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->dynamic, 1);
        EXPECT_FLOAT_EQ(b->mass, 5);
        ASSERT_EQ(b->shapes.count(), 1);
        ASSERT_EQ(b->shapes[0]->geometry->kind(), nxml::GeometryKind::Box);
        ASSERT_TRUE(b->shapes[0]->material);
        EXPECT_FLOAT_EQ(b->shapes[0]->material->staticFriction, 0.1f);
        EXPECT_GT(b->position.z, 0.0f); // above the entity's ground point (z-up, as model files are)
    }
}
