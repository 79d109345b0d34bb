// The root's frame: bars, transition, overlays, grain, the toolkit's windows and the cursor, each
// in a 2-D pass of its own over the whole screen.
#include "ui/hud/UI3DObject.h"

#include "UIDraw.h"
#include "gfx/OffscreenFrame.h"
#include "gfx/Texture.h"
#include "ui/hud/UIServices.h"
#include "utils/Profiler.h"

#include "frostgui/core/WindowManager.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The grain picture (tw x th texels, RGB, bottom row first) stretched to w x h texels: each the
// value the GL's bilinear filter gives the picture, wrapped at its edges, at the centre of that
// pixel when the picture spans the screen once.
std::vector<unsigned char> stretchGrain(const std::vector<unsigned char>& texels, int tw, int th, int w, int h)
{
    struct Tap {
        int first, second;
        float weight; // of the second
    };
    const auto taps = [](int texelsAcross, int pixels) {
        std::vector<Tap> out(static_cast<std::size_t>(pixels));
        for (int p = 0; p < pixels; ++p) {
            const float at = (static_cast<float>(p) + 0.5f) / static_cast<float>(pixels) * texelsAcross - 0.5f;
            const int i = static_cast<int>(std::floor(at));
            out[p] = {(i % texelsAcross + texelsAcross) % texelsAcross,
                      ((i + 1) % texelsAcross + texelsAcross) % texelsAcross, at - static_cast<float>(i)};
        }
        return out;
    };
    const std::vector<Tap> across = taps(tw, w), up = taps(th, h);
    std::vector<unsigned char> out(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const Tap& ty = up[y];
        const unsigned char* rowA = &texels[static_cast<std::size_t>(ty.first) * tw * 3];
        const unsigned char* rowB = &texels[static_cast<std::size_t>(ty.second) * tw * 3];
        unsigned char* dst = &out[static_cast<std::size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x) {
            const Tap& tx = across[x];
            for (int c = 0; c < 3; ++c) {
                const float low =
                    rowA[tx.first * 3 + c] + tx.weight * (rowA[tx.second * 3 + c] - rowA[tx.first * 3 + c]);
                const float high =
                    rowB[tx.first * 3 + c] + tx.weight * (rowB[tx.second * 3 + c] - rowB[tx.first * 3 + c]);
                dst[x * 3 + c] = static_cast<unsigned char>(std::lround(low + ty.weight * (high - low)));
            }
        }
    }
    return out;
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
    if (offscreenFrame_ && offscreenFrame_->pending())
        presentFrame();
    else if (noiseOn_)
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

const std::vector<unsigned char>& UI3DObject::stretchedNoiseTexels() const
{
    if (!stretchedTexels_.empty() && stretchedTexelsWidth_ == width_ && stretchedTexelsHeight_ == height_)
        return stretchedTexels_;
    stretchedTexels_.clear();
    stretchedTexelsWidth_ = width_;
    stretchedTexelsHeight_ = height_;
    // Textures of any size are needed for a screen-sized picture that repeats.
    if (!noise_ || !GLEW_ARB_texture_non_power_of_two || width_ < 1 || height_ < 1)
        return stretchedTexels_;
    noise_->Bind();
    GLint tw = 0, th = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    if (tw < 1 || th < 1)
        return stretchedTexels_;
    std::vector<unsigned char> texels(static_cast<std::size_t>(tw) * th * 3);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    stretchedTexels_ = stretchGrain(texels, tw, th, width_, height_);
    return stretchedTexels_;
}

const Texture* UI3DObject::stretchedNoise() const
{
    if (stretchedNoise_ && stretchedNoise_->GetWidth() == width_ && stretchedNoise_->GetHeight() == height_)
        return stretchedNoise_.get();
    const std::vector<unsigned char>& stretched = stretchedNoiseTexels();
    if (stretched.empty())
        return noise_.get();
    stretchedNoise_ = new Texture2(width_, height_, gfx::TF_RGB8);
    GLint unpackAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    stretchedNoise_->SetSubImage(0, 0, width_, height_, gfx::TF_RGB8, Texture::UnsignedByte, stretched.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    stretchedNoise_->SetMinFilter(Texture::Nearest);
    stretchedNoise_->SetMagFilter(Texture::Nearest);
    stretchedNoise_->SetWrapMode(Texture::Repeat);
    glBindTexture(GL_TEXTURE_2D, 0);
    return stretchedNoise_.get();
}

const Texture* UI3DObject::tintedNoise(int level) const
{
    if (level < 0 || level >= kTintLevels)
        return nullptr;
    RefPtr<Texture2>& tinted = tintedNoise_[static_cast<std::size_t>(level)];
    if (tinted && tinted->GetWidth() == width_ && tinted->GetHeight() == height_)
        return tinted.get();
    const std::vector<unsigned char>& stretched = stretchedNoiseTexels();
    if (stretched.empty())
        return nullptr;
    const std::size_t texels = stretched.size() / 3;
    std::vector<unsigned char> bgra(texels * 4);
    for (std::size_t i = 0; i < texels; ++i) {
        for (int c = 0; c < 3; ++c)
            bgra[i * 4 + 2 - c] = static_cast<unsigned char>(std::min(255, stretched[i * 3 + c] + level));
        bgra[i * 4 + 3] = 255;
    }
    tinted = new Texture2;
    tinted->SetWindowOrderImage(bgra.data(), width_, height_);
    tinted->SetMinFilter(Texture::Nearest);
    tinted->SetMagFilter(Texture::Nearest);
    tinted->SetWrapMode(Texture::Repeat);
    glBindTexture(GL_TEXTURE_2D, 0);
    return tinted.get();
}

void UI3DObject::renderNoise() const
{
    if (!noise_)
        return;
    // The grain picture spans the screen once, stretched about five times: filtering it anew
    // every frame made this full-screen pass about 1.7 times as costly on a software renderer.
    // It is stretched once with the same filter and drawn texel for pixel, unfiltered; its random
    // offset puts it less than half a pixel from where the filtered picture would lie.
    const Texture* grain = stretchedNoise();
    uidraw::Pass2D pass(width_, height_);
    // (grain + (1 - amount)) multiplies the frame.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    const float tint = 1.0f - noiseAmount_;
    glColor4f(tint, tint, tint, 1.0f);
    uidraw::picture(*grain, GL_ADD, 0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_), noiseU_,
                    noiseV_, noiseU_ + 1.0f, noiseV_ + 1.0f);
}

void UI3DObject::presentFrame() const
{
    QB_PROFILE("UI3DObject_Render_Present");
    if (!noiseOn_ || !noise_) {
        offscreenFrame_->present(nullptr);
        return;
    }
    // The same product as the grain's own pass: (grain + (1 - amount)) times the frame. The tint
    // (0 to 0.01) is rounded to whole steps of 1/255 and taken from a grain that holds it, which
    // the frame's cheapest multiply needs; the rounding moves a pixel by half a step at most.
    const float tint = 1.0f - noiseAmount_;
    const int level = static_cast<int>(std::lround(tint * 255.0f));
    if (const Texture* tinted = tintedNoise(level)) {
        const OffscreenFrame::Grain grain{tinted, noiseU_, noiseV_, 0.0f};
        offscreenFrame_->present(&grain);
        return;
    }
    const OffscreenFrame::Grain grain{stretchedNoise(), noiseU_, noiseV_, tint};
    offscreenFrame_->present(&grain);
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
