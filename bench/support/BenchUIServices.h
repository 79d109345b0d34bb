#pragma once
// The interface root's services for benchmarks: a still camera, the pointer in the middle, no
// adverts, a clock that moves 20 ms per reading; a swap only finishes the drawing, so the figure is
// the drawing, not its presentation. A benchmark that needs the real clock or swap overrides them.

#include "ui/hud/UIServices.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>

namespace qbbench {

class BenchUIServices : public UIServices {
  public:
    uint32_t milliseconds() override { return ms += 20; }
    int gameTicks() override { return 0; }
    int updateInterval() override { return 8; }
    void screenSize(int& w, int& h) override
    {
        w = width;
        h = height;
    }
    bool eyeMovement(float& length) override
    {
        length = 0.5f;
        return true;
    }
    bool pointer(float& x, float& y) override
    {
        x = y = 0.5f;
        return true;
    }
    bool isInputGrabbed() override { return false; }
    std::string mediaDir() override { return QB_MEDIA_DIR; }
    LoaderAdverts* adverts() override { return nullptr; }
    void pumpEvents() override {}
    void swapBuffers() override { glFinish(); }
    void enterCinemaMode() override {}
    void leaveCinemaMode() override {}
    uint32_t ms = 0;
    int width = 1280, height = 720;
};

} // namespace qbbench
