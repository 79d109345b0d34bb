#pragma once
// Shared set-up of the terrain entity's GL tests: the test window, the generated media (effects,
// the grain texture), the hub for its physics engine, the log captured to a file, and small
// field builders.

#include "core/GameEngine.h"
#include "data/TerrainStruct.h"
#include "gfx/EffectFactory.h"
#include "io/ImageLoader.h"
#include "physic/PhysicEngine.h"
#include "services/ResourceEngine.h"
#include "services/Settings.h"
#include "terrain/HeightField.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainPhysicModel.h"
#include "utils/Log.h"

#include "support/EnviroFixture.h"
#include "support/GLContext.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace terraintest {

// Effects and the resource engine, made once per process (the effects need the GL window).
inline void ensureEffects()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
    static ResourceEngine* resources = nullptr;
    if (!ResourceEngine::instance()) {
        resources = new ResourceEngine; // lives to the end of the process, as the hub's does
        resources->setMediaPath(qbtest::mediaDir());
        resources->addLoader(RefPtr<ResourceLoader>(new ImageLoader));
    }
    testing::internal::CaptureStdout();
    fx::Init();
    testing::internal::GetCapturedStdout();
}

// The hub's physics engine (the hub is made on first use).
inline PhysicEngine* physics()
{
    return GameEngine::instance()->getPhysicEngine();
}

inline int groundModels(PhysicEngine* engine)
{
    int n = 0;
    for (const RefPtr<PhysicModel>& m : engine->getModels())
        if (dynamic_cast<TerrainPhysicModel*>(m.get()))
            ++n;
    return n;
}

// Sets every height from f(col, row), then updates the field (lowest height 0, normals).
inline void shape(HeightField& field, const std::function<float(unsigned, unsigned)>& f)
{
    for (unsigned r = 0; r < field.getHeight(); ++r)
        for (unsigned c = 0; c < field.getWidth(); ++c)
            field.setHeight(c, r, f(c, r), false);
    testing::internal::CaptureStdout();
    field.update();
    testing::internal::GetCapturedStdout();
}

// The log written to a file of the test's own while it lives; text() reads what was logged.
class LogCapture {
  public:
    LogCapture() : path_(dir_.file("log.txt")) { Logger::instance().reopen(path_); }
    ~LogCapture() { Logger::instance().reopen(dir_.file("after.txt")); }
    std::string text() const { return qbtest::readFile(path_); }

  private:
    qbtest::TempDir dir_;
    std::string path_;
};

// The 32 RGBA texels of a terrain gradient (1-D) texture.
inline std::vector<float> readRamp(unsigned int texture)
{
    std::vector<float> rgba(32 * 4);
    glBindTexture(GL_TEXTURE_1D, texture);
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_FLOAT, rgba.data());
    glBindTexture(GL_TEXTURE_1D, 0);
    return rgba;
}

// The game's generated mountain ("test7", eroded), loaded once per test process (the picture
// tests share it); null when it did not load. Needs the GL context and the effects.
inline Terrain* testMountain()
{
    static RefPtr<Terrain> terrain;
    static bool tried = false;
    if (tried)
        return terrain.get();
    tried = true;
    TerrainStruct set;
    if (!readTerrainFile(qbtest::mediaDir() + "worlddata/test7.qbt", set))
        return nullptr;
    set.erosion.enabled = true;
    RefPtr<Terrain> t(new Terrain);
    testing::internal::CaptureStdout();
    t->Init("terrain", 0.0f, 0.0f, 0.0f);
    const bool loaded = t->load("test7", set);
    testing::internal::GetCapturedStdout();
    if (loaded)
        terrain = t;
    return terrain.get();
}

struct TerrainGLTest : ::testing::Test {
    void SetUp() override
    {
        info = qbtest::ensureGLContext();
        ASSERT_TRUE(info.ok);
        ensureEffects();
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    qbtest::GLContextInfo info;
    qbtest::EnviroFixture enviroFixture;
};

} // namespace terraintest
