#pragma once
// The running hub over the default world (test7) for the world entities' GL tests: one window
// and one hub per test executable, the world loaded once, and helpers that create entities
// through the factory, count their chunks in the terrain's map and step the physics.

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "physic/PhysicEngine.h"
#include "sound/layer/SoundLibrary.h"
#include "terrain/Map.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "world/WorldManager.h"

#include "support/LogCapture.h"
#include "support/Pictures.h"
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

    // The world drawn from eye towards target by the editor camera after a few engine updates.
    static qbtest::RgbPicture frame(const Point3D& eye, const Point3D& target)
    {
        Camera* camera = hub->getCamera();
        camera->targetObjectName_ = "terrain";
        camera->initCamera(CAM_EDITOR, eye.x, eye.y, eye.z, target.x, target.y, target.z);
        camera->setCamID(CAM_EDITOR);
        for (int i = 0; i < 4; ++i) {
            physics()->Simulate();
            physics()->FetchResults();
            hub->FrameMove();
        }
        hub->getGraphicsEngine()->render();
        return qbtest::readBackBuffer(kWidth, kHeight);
    }
    // Pixels whose colour differs clearly between two pictures.
    static size_t changedPixels(const qbtest::RgbPicture& a, const qbtest::RgbPicture& b)
    {
        size_t changed = 0;
        for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
            changed +=
                std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30 ? 1 : 0;
        return changed;
    }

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

using qbtest::LogCapture;

} // namespace worldtest
