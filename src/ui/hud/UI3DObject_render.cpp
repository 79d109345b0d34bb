// The root's frame: bars, transition, overlays, grain, the toolkit's windows and the cursor, each
// in a 2-D pass of its own over the whole screen.
#include "ui/hud/UI3DObject.h"

#include "UIDraw.h"
#include "gfx/Texture.h"
#include "ui/hud/UIServices.h"
#include "utils/Profiler.h"

#include "frostgui/core/WindowManager.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// Bar height at full amount on a 600-pixel screen.
constexpr float kBarHeightAt600 = 60.0f;
constexpr float kReferenceHeight = 600.0f;
constexpr float kBarOpacity = 0.7f;
constexpr float kCursorOpacity = 0.8f;
// Game ticks per radian of the pulsing cursors (about one second a period).
constexpr float kPulseTicks = 20.0f;
constexpr float kSmallCursor = 32.0f;
constexpr float kLargeCursor = 64.0f;
// Overlays below this opacity are not drawn.
constexpr float kVisibleOpacity = 0.000001f;

float smoothstep(float a)
{
    return (3.0f - 2.0f * a) * a * a;
}

struct CursorLook {
    float size;
    bool pulsingRed;
};

CursorLook cursorLook(int kind)
{
    switch (kind) {
    case UI3DObject::Cursor_Drop:
    case UI3DObject::Cursor_BigAir:
    case UI3DObject::Cursor_Race:
        return {kLargeCursor, true};
    case UI3DObject::Cursor_Move:
    case UI3DObject::Cursor_FreeRace:
        return {kLargeCursor, false};
    default:
        return {kSmallCursor, false};
    }
}

} // namespace

void UI3DObject::Render()
{
    if (toggleUI_ == 0)
        return;
    QB_PROFILE("UI3DObject_Render");
    {
        QB_PROFILE("UI3DObject_HeliMoveArrows");
        renderCinemaBars();
    }
    if (transitionDuration_ > 0) {
        QB_PROFILE("UI3DObject_Render_SplashFX");
        renderTransition();
    }
    renderOverlays();
    if (noiseOn_)
        renderNoise();
    {
        QB_PROFILE("UI3DObject_Render_FrostUpdate");
        Frost::WindowManager::instance()->render();
    }
    if (!services_.isInputGrabbed() && cursorKind_ != Cursor_None) {
        QB_PROFILE("UI3DObject_Render_Cursor");
        renderCursor();
    }
}

void UI3DObject::renderCinemaBars() const
{
    const float bar = smoothstep(cinemaAmount_) * (static_cast<float>(height_) / kReferenceHeight * kBarHeightAt600);
    const float h = static_cast<float>(height_), w = static_cast<float>(width_);
    uidraw::Pass2D pass(width_, height_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, kBarOpacity);
    uidraw::rectangle(0.0f, 0.0f, w, bar);
    uidraw::rectangle(0.0f, h - bar, w, h);
}

void UI3DObject::renderTransition() const
{
    const float p = static_cast<float>(transitionElapsed_) / static_cast<float>(transitionDuration_);
    uidraw::Pass2D pass(width_, height_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f - smoothstep(p));
    uidraw::rectangle(0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_));
}

void UI3DObject::renderOverlays() const
{
    // A screen-wide square centred vertically: the picture keeps its proportions and loses its
    // top and bottom on a wide screen.
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const float overhang = (w - h) * 0.5f;
    for (int kind = 0; kind < kOverlayCount; ++kind) {
        if (fFadeLogoAlpha_[kind] <= kVisibleOpacity || !overlays_[kind])
            continue;
        uidraw::Pass2D pass(width_, height_);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, fFadeLogoAlpha_[kind]);
        uidraw::picture(*overlays_[kind], GL_MODULATE, 0.0f, -overhang, w, h + overhang);
    }
}

void UI3DObject::renderNoise() const
{
    if (!noise_)
        return;
    uidraw::Pass2D pass(width_, height_);
    // (grain + (1 - amount)) multiplies the frame.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    const float tint = 1.0f - noiseAmount_;
    glColor4f(tint, tint, tint, 1.0f);
    uidraw::picture(*noise_, GL_ADD, 0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_), noiseU_,
                    noiseV_, noiseU_ + 1.0f, noiseV_ + 1.0f);
}

void UI3DObject::renderCursor() const
{
    const int kind = cursorKind_ >= 0 && cursorKind_ < kCursorKinds ? cursorKind_ : Cursor_Arrow;
    const Texture* picture = cursors_[kind].get();
    float fx = 0.0f, fy = 0.0f;
    if (!picture || !services_.pointer(fx, fy))
        return;
    const CursorLook look = cursorLook(kind);
    const float x = fx * static_cast<float>(width_), y = fy * static_cast<float>(height_);
    uidraw::Pass2D pass(width_, height_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (look.pulsingRed)
        glColor4f(1.0f, 0.0f, 0.0f, (std::sin(static_cast<float>(services_.gameTicks()) / kPulseTicks) + 1.0f) * 0.5f);
    else
        glColor4f(1.0f, 1.0f, 1.0f, kCursorOpacity);
    uidraw::picture(*picture, GL_MODULATE, x, y, x + look.size, y + look.size);
}
