/*
 * Supplies course tests with a label that draws nothing and a fixture that prepares the global
 * state they rely on: working directory, setup record, label factory and scene. SetUp() replaces
 * that state and TearDown() puts it back, so tests derived from CourseFixture do not affect one
 * another.
 */
#pragma once
// A working directory with "userdata/", the setup record's selected world, and the fake world.

#include "data/CourseLabel.h"
#include "services/SetupData.h"

#include "support/TestSupport.h"
#include "support/WorldEntityFakes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace coursetest {

struct NullLabel : CourseLabel {
    std::string text;
    bool visible = false;
    void setCategory(int, int, int) override {}
    void setSize(int, int) override {}
    void setLabel(const std::string& t) override { text = t; }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    void addToWindowManager() override {}
    void removeFromWindowManager() override {}
    Frost::Window* window() override { return nullptr; }
};

struct CourseFixture : ::testing::Test {
    qbtest::TempDir dir;
    std::string oldCwd = std::filesystem::current_path().string();
    // A copy taken before SetUp() overwrites the world and player names, so that TearDown() can
    // restore the whole record.
    setupdata savedSetup = theSetupData();
    // As a member it outlives TearDown(), so the fake scene still exists while world is being
    // deleted.
    fakeworld::FakeWorldScope scope;
    WorldManager* world = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        std::filesystem::create_directory("userdata");
        theSetupData().worldName = "test7";
        theSetupData().worldId = 7;
        theSetupData().meshConfigName = "Ann";
        setCourseLabelFactory([] { return std::unique_ptr<CourseLabel>(new NullLabel); });
        world = new WorldManager;
    }
    void TearDown() override
    {
        delete world; // takes every entity the test placed out of the scene
        setCourseLabelFactory(nullptr);
        theSetupData() = savedSetup;
        ASSERT_EQ(::chdir(oldCwd.c_str()), 0);
    }
    // Builds a placement from a position alone: elements 12 to 14 hold x, y and z, with y as the
    // height.
    static Matrix4 at(float x, float y, float z)
    {
        Matrix4 m;
        m[12] = x;
        m[13] = y;
        m[14] = z;
        return m;
    }
};

} // namespace coursetest
