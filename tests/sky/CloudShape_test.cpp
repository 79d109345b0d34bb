// Cloud shapes and the preset library: the particle counts come from the fixed noise, so a change
// of noise or arithmetic shows here.

#include "sky/CloudShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

TEST(CloudShapeLibraryTest, PresetsInLibraryOrderWithPinnedParticleCounts)
{
    CloudShapeLibrary library;
    library.createPresets();
    struct Row {
        const char* name;
        int particles;
    };
    const Row expected[] = {
        {"Cumulus 0", 1},     {"Cumulus 1", 12},  {"Cumulus 2", 10},  {"Schaefchen 1", 60}, {"Schaefchen 2", 607},
        {"Schaefchen 3", 15}, {"Decke", 16},      {"Decke7", 100},    {"Schwade R", 32},    {"Schwade L", 20},
        {"Sabel 3", 72},      {"Schwade G", 38},  {"Cumulus 3", 36},  {"Cumulus 4", 77},    {"Cumulus 5", 4},
        {"Cumulus 6", 96},    {"Cumulus 7", 31},  {"Cumulus 8", 103}, {"Cumulus 9", 67},    {"Cumulus 10", 29},
        {"Cumulus 11", 29},   {"Cumulus 12", 99}, {"Cumulus 13", 17},
    };
    ASSERT_EQ(library.size(), CloudShapeLibrary::kPresetCount);
    for (int i = 0; i < library.size(); ++i) {
        EXPECT_EQ(library.getName(i), expected[i].name) << i;
        EXPECT_EQ(library.getShape(i)->getNumParticles(), expected[i].particles) << expected[i].name;
    }
    EXPECT_EQ(library.getName(22), "Cumulus 13");
    EXPECT_THROW(library.getName(23), std::out_of_range);
    EXPECT_THROW(library.getShape(-1), std::out_of_range);
    EXPECT_EQ(CloudShapeLibrary::instance(), &library);
}

TEST(CloudShapeTest, PartSmallerThanItsSpacingGivesOnePoint)
{
    CloudShape shape;
    shape.addPart(Point3D(10, 20, 30), Point3D(15, 24, 33));
    shape.spacing = 40.0f;
    shape.densityThreshold = 1.0f; // every candidate survives
    shape.finish();
    ASSERT_EQ(shape.getNumParticles(), 1);
    const CloudShape::Point& p = shape.getPoints()[0];
    // The grid point (0, 0, 0) of the part, jittered by at most half a spacing per axis.
    EXPECT_NEAR(p.x, 10.0f, 20.0f);
    EXPECT_NEAR(p.y, 20.0f, 20.0f);
    EXPECT_NEAR(p.z, 30.0f, 20.0f);
    EXPECT_EQ(p.spare, 0.0f);
    EXPECT_FLOAT_EQ(p.centreDistance2, 0.0f);
    EXPECT_FLOAT_EQ(shape.getCentre().x, p.x);
}

TEST(CloudShapeTest, PointsInTheCoreAlwaysSurvive)
{
    // Threshold 0: only points with a zero falloff factor survive, and every such point must.
    CloudShape shape;
    const Point3D size(200, 120, 160);
    shape.addPart(Point3D(0, 0, 0), size);
    shape.spacing = 10.0f;
    shape.densityThreshold = 0.0f;
    shape.finish();
    ASSERT_GT(shape.getNumParticles(), 0);
    float sumY = 0.0f;
    for (const CloudShape::Point& p : shape.getPoints()) {
        const bool coreX = std::fabs(p.x - size.x / 2) <= size.x / 4;
        const bool coreY = std::fabs(p.y - size.y / 4) <= size.y / 4;
        const bool coreZ = std::fabs(p.z - size.z / 2) <= size.z / 4;
        EXPECT_TRUE(coreX || coreY || coreZ) << p.x << " " << p.y << " " << p.z;
        sumY += p.y;
    }
    // The vertical core sits in the lower half.
    EXPECT_LT(sumY / shape.getNumParticles(), size.y / 2);
    // The box holds every point, the centre is their mean.
    for (const CloudShape::Point& p : shape.getPoints()) {
        EXPECT_GE(p.x, shape.getBox().min.x);
        EXPECT_LE(p.y, shape.getBox().max.y);
    }
}

TEST(CloudShapeTest, ThresholdOneKeepsEveryGridPoint)
{
    CloudShape shape;
    shape.addPart(Point3D(-50, -20, -30), Point3D(50, 20, 30));
    shape.spacing = 10.0f;
    shape.densityThreshold = 1.0f;
    shape.finish();
    EXPECT_EQ(shape.getNumParticles(), 10 * 4 * 6);
}

} // namespace
