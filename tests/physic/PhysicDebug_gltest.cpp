#include "support/GLContext.h"
#include "support/PhysicFixture.h"

#include <GL/glew.h>

#include <vector>

using namespace ptest;

namespace {

// Pixels that are not the clear colour after the debug view is drawn over a black frame.
int drawnPixels(PhysicEngine& engine, int w, int h)
{
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.1, 0.1, -0.075, 0.075, 0.1, 100);
    engine.DrawDebug();
    glFinish();
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int n = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        if (rgb[i] || rgb[i + 1] || rgb[i + 2])
            ++n;
    return n;
}

} // namespace

TEST_F(PhysicsTest, DebugViewDrawsTheShapesOnlyWhileSwitchedOn)
{
    const qbtest::GLContextInfo gl = qbtest::ensureGLContext();
    ASSERT_TRUE(gl.ok);
    // A box 10 m in front of the camera (the identity camera looks along -z).
    probe("box",
          [](ProbeModel& m) { return staticBox(m, PHYSIC_OBJECT_TRIGGER, 3, NxVec3(0, 0, -10), NxVec3(1, 1, 1)); });

    // Off: nothing drawn, no parameter touched.
    EXPECT_FALSE(engine->IsDebugRender());
    step();
    EXPECT_EQ(drawnPixels(*engine, gl.width, gl.height), 0);
    EXPECT_EQ(engine->getSDK()->getParameter(NX_VISUALIZATION_SCALE), 0.0f);

    // On: the first frame asks the runtime to record its view; the next step's view is drawn.
    EXPECT_TRUE(engine->ToggleDebugRender());
    EXPECT_TRUE(engine->IsDebugRender());
    drawnPixels(*engine, gl.width, gl.height);
    EXPECT_EQ(engine->getSDK()->getParameter(NX_VISUALIZATION_SCALE), 1.0f);
    EXPECT_FLOAT_EQ(engine->getSDK()->getParameter(NxParameter(27)), 0.085f);
    step();
    EXPECT_GT(drawnPixels(*engine, gl.width, gl.height), 50);

    // Off again: the runtime stops recording.
    EXPECT_FALSE(engine->ToggleDebugRender());
    EXPECT_EQ(drawnPixels(*engine, gl.width, gl.height), 0);
    EXPECT_EQ(engine->getSDK()->getParameter(NX_VISUALIZATION_SCALE), 0.0f);

    // The animation switch is separate.
    EXPECT_TRUE(engine->ToggleDebugFlag());
    EXPECT_TRUE(engine->getDebugFlag());
    EXPECT_FALSE(engine->ToggleDebugFlag());
}
