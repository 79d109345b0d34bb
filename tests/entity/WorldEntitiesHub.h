#pragma once
// The running hub over the default world (test7) for the world entities' GL tests: one window
// and one hub per test executable, the world loaded once, and helpers that create entities
// through the factory, count their chunks in the terrain's map and step the physics.

#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "physic/PhysicEngine.h"
#include "sound/layer/SoundLibrary.h"
#include "terrain/Map.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "world/WorldManager.h"

#include "support/RecordingSoundLibrary.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace worldtest {

constexpr int kWidth = 640, kHeight = 480;

// A stand-in of the rider entity: only its type name matters to the world entities.
class FakeRider : public AbstractEntity {
  public:
    FakeRider() : AbstractEntity("rider0") {}
    QB_ENTITY_TYPE(FakeRider, "Rider")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
};

struct WorldHub : ::testing::Test {
    static inline GameEngine* hub = nullptr;
    static inline std::unique_ptr<qbtest::RecordingSoundLibrary> sound;
    static inline std::unique_ptr<WorldManager> world;

    // Once per executable (SDL allows one window); shut down by the global environment below.
    static void SetUpTestSuite()
    {
        if (hub)
            return;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        sound = std::make_unique<qbtest::RecordingSoundLibrary>();
        sndlib::setLibrary(sound.get());
        testing::internal::CaptureStdout();
        hub = GameEngine::instance();
        VideoConfig video;
        video.screenWidth = kWidth;
        video.screenHeight = kHeight;
        video.fullscreen = false;
        video.shadowsEnabled = false;
        video.motionBlurEnabled = false;
        hub->startup(video);
        world = std::make_unique<WorldManager>();
        world->loadWorld("test7");
        testing::internal::GetCapturedStdout();
    }
    static void shutdown()
    {
        if (!hub)
            return;
        world.reset();
        GameEngine::destroy();
        sndlib::setLibrary(nullptr);
        sound.reset();
        SDL_Quit();
        hub = nullptr;
    }

    static Terrain* terrain() { return hub->getTerrain(); }
    static PhysicEngine* physics() { return hub->getPhysicEngine(); }
    static float ground(float x, float z)
    {
        float h = 0.0f;
        terrain()->getHeight(x, z, h);
        return h;
    }
    // Every chunk filed in the terrain's map.
    static size_t filedChunks()
    {
        Map::Container* c = terrain()->getMap()->getContainer();
        size_t n = 0;
        for (unsigned i = 0; i < c->getNumNodes(); ++i)
            n += c->getNodes()[i].items_.size();
        return n;
    }
    static size_t physicModels() { return physics()->getModels().size(); }

    // Creates through the factory; out receives what the entity wrote to standard output.
    static RefPtr<AbstractEntity> create(const char* type, const char* name, const Point3D& at,
                                         const Matrix4* rotation = nullptr, const char* init = "",
                                         std::string* out = nullptr)
    {
        testing::internal::CaptureStdout();
        RefPtr<AbstractEntity> e(EntityFactory::instance()->createEntity(type, name, init, at, rotation, nullptr));
        const std::string text = testing::internal::GetCapturedStdout();
        if (out)
            *out = text;
        return e;
    }
    // Physics steps as the main loop runs them, then the entity's tick.
    static void step(int n, AbstractEntity* entity = nullptr)
    {
        for (int i = 0; i < n; ++i) {
            physics()->Simulate();
            physics()->FetchResults();
            if (entity)
                entity->FrameMove();
        }
    }
};

struct HubShutdown : ::testing::Environment {
    void TearDown() override { WorldHub::shutdown(); }
};
inline ::testing::Environment* const kHubShutdown = ::testing::AddGlobalTestEnvironment(new HubShutdown);

} // namespace worldtest

namespace worldtest {

// The log written to a file of the test's own while it lives.
class LogCapture {
  public:
    LogCapture() : path_(dir_.file("log.txt")) { Logger::instance().reopen(path_); }
    ~LogCapture() { Logger::instance().reopen(dir_.file("after.txt")); }
    std::string text() const { return qbtest::readFile(path_); }

  private:
    qbtest::TempDir dir_;
    std::string path_;
};

} // namespace worldtest
