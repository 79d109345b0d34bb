#pragma once
// The helicopter's tests: a world of their own behind the helicopter's services (entities by
// name, a ground given as a height function, the downward ray read from it, the update interval,
// a recording downwash), put in place for one test and taken back after it.

#include "entity/EntityFactory.h"
#include "heli/HeliServices.h"
#include "heli/HelicopterEntity.h"
#include "rider/HeliGamePlayParams.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace helitest {

class RecordingDownwash : public HeliDownwash {
  public:
    void start(const Point3D& at, float h) override
    {
        running = true;
        ++starts;
        ground = at;
        height = h;
    }
    void stop() override
    {
        running = false;
        ++stops;
    }
    void update() override { ++updates; }
    void render() override { ++renders; }

    bool running = false;
    int starts = 0, stops = 0, updates = 0, renders = 0;
    Point3D ground;
    float height = 0.0f;
};

class HeliTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        HelicopterEntity::renderEnabled() = 1;
        HeliServices& s = heliServices();
        s = HeliServices();
        s.findEntity = [this](const std::string& name) -> AbstractEntity* {
            auto it = entities.find(name);
            return it == entities.end() ? nullptr : it->second;
        };
        s.hasTerrain = [this] { return bool(ground); };
        s.groundHeight = [this](float x, float z, float& h) {
            if (!ground)
                return false;
            h = ground(x, z);
            return true;
        };
        s.groundNormal = [this](float, float, Point3D& n) {
            n = normal;
            return bool(ground);
        };
        s.steepestDescent = [this](const Point3D&, float) { return downhill; };
        s.groundBelow = [this](const Point3D& o, Point3D& hit, float& distance) {
            if (!ground)
                return false;
            hit = Point3D(o.x, ground(o.x, o.z), o.z);
            distance = o.y - hit.y;
            return distance >= 0.0f;
        };
        s.updateInterval = [this] { return interval; };
        s.makeDownwash = [this]() -> HeliDownwash* {
            downwash = new RecordingDownwash;
            return downwash;
        };
    }
    void TearDown() override
    {
        heli = nullptr;
        resetHeliServices();
        HelicopterEntity::renderEnabled() = 1;
    }
    // A helicopter of the model made by the factory at the position (its output kept).
    HelicopterEntity* make(const char* model = "heli", const Point3D& at = Point3D(0.0f, 100.0f, 0.0f))
    {
        testing::internal::CaptureStdout();
        heli = dynamic_cast<HelicopterEntity*>(
            EntityFactory::instance()->createEntity("Helicopter", "heli0", model, at, nullptr, nullptr));
        lastStdout = testing::internal::GetCapturedStdout();
        entities["heli0"] = heli.get();
        return heli.get();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            heli->FrameMove();
    }

    std::map<std::string, AbstractEntity*> entities;
    std::function<float(float, float)> ground = [](float, float) { return 0.0f; };
    Point3D normal{0.0f, 1.0f, 0.0f};
    Point3D downhill{0.0f, 0.0f, 1.0f};
    int interval = 8;
    RecordingDownwash* downwash = nullptr;
    RefPtr<HelicopterEntity> heli;
    std::string lastStdout;
};

} // namespace helitest
