#pragma once
// The helicopter picture tests draw the scene as the game does: game ticks of 8 ms each, with
// the models' clock running along, so clips blend in and play as in the game however slowly the
// software renderer draws; a frame in the window, where the shadow and blur passes run (in the
// frame after a tick); then the same scene into a picture of its own size.

#include "gfx/RenderTarget.h"
#include "world/GraphicsEngine.h"
#include "world/Scene3D.h"

#include "support/FakeCamera.h"
#include "support/GLContext.h"
#include "support/SavePicture.h"

#include <functional>
#include <memory>
#include <vector>

namespace helitest {

using Picture = std::vector<unsigned char>; // RGB rows, bottom first

struct HeliFrames {
    HeliFrames(int w, int h, const qbtest::FakeCamera& cam) : width(w), height(h), camera(cam) {}

    const int width, height; // of the pictures
    const qbtest::FakeCamera& camera;
    float background[3] = {0.55f, 0.7f, 0.9f};
    std::function<void()> beforeScene; // state the scene's shaders read, set each frame
    float modelClock = 100.0f;         // seconds, for the models' clock (meshServices().now)

    static Scene3D& scene() { return GameEngine::instance()->getGraphicsEngine()->getScene(); }

    void ticks(int n)
    {
        testing::internal::CaptureStdout();
        for (int i = 0; i < n; ++i) {
            modelClock += 0.008f;
            GameEngine::instance()->getGraphicsEngine()->update();
        }
        testing::internal::GetCapturedStdout();
    }
    void frame(int w, int h)
    {
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        if (beforeScene)
            beforeScene();
        glClearColor(background[0], background[1], background[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        scene().Render();
        glFinish();
    }
    // A frame in the window of the GL context, then the picture.
    Picture draw(const qbtest::GLContextInfo& window)
    {
        frame(window.width, window.height);
        if (!target_) {
            target_ = std::make_unique<RenderTarget>(width, height, true);
            target_->SetTexture(new Texture2(width, height, gfx::TF_RGBA8));
        }
        target_->Begin();
        frame(width, height);
        Picture p = qbtest::readFramebufferRGB(width, height);
        target_->End();
        glViewport(0, 0, window.width, window.height);
        glDisable(GL_DEPTH_TEST);
        return p;
    }

  private:
    std::unique_ptr<RenderTarget> target_;
};

} // namespace helitest
