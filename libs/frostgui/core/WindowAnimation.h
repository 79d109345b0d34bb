#pragma once
// Animated fade-in and fade-out of frame windows. While a fade runs, the frame draws itself
// into a texture (through a frame buffer object) and a named effect draws that texture to the
// screen, more or less transparent and distorted by the fade's progress (0 at the start, 1 at
// the end). Process-wide: one frame buffer object, a small least-recently-used pool of capture
// textures and two registries of effects by name. Without EXT_framebuffer_object nothing is
// registered and windows show and hide at once.

#include "utils/Random.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>

namespace Frost {

// left, top, right, bottom: the window in screen pixels (y down); uLeft..vBottom: that
// rectangle inside the capture texture; progress 0..1; texture: the capture's texture name.
using EffectFunction = void (*)(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight,
                                float vBottom, float progress, unsigned texture);
using AnimationTimeFunction = std::function<uint32_t()>;

class CWindowAnimation {
  public:
    // Stores the time function (milliseconds); then needs the extension loader and
    // EXT_framebuffer_object, creating the frame buffer object. False without them.
    static bool initialize(AnimationTimeFunction timeFunction);
    // Effects run only when enabled and the extension is present.
    static void setEnabled(bool enabled);
    static bool effectsEnabled();
    static void registerFadeInEffect(const std::string& name, EffectFunction effect);
    static void registerFadeOutEffect(const std::string& name, EffectFunction effect);
    // Empties both registries and disables effects (tests and shutdown).
    static void clearEffects();
    // (Re)creates the shared capture textures: count squares of side size, RGBA8.
    static void initTexturePool(int size, int count);
    static bool capturing();

    CWindowAnimation() = default;
    virtual ~CWindowAnimation();
    CWindowAnimation(const CWindowAnimation&) = delete;
    CWindowAnimation& operator=(const CWindowAnimation&) = delete;

    // Looks both names up (unknown names, like "None", leave that direction without effect and
    // with duration 0).
    void setEffects(int fadeInTime, const std::string& fadeInEffect, int fadeOutTime, const std::string& fadeOutEffect);
    // A running fade-in restarts; a running fade-out turns into a fade-in from 0.
    void startFadeIn();
    // A second call during a fade-out changes nothing.
    void startFadeOut();
    // Elapsed share of the current direction's duration, not clamped; a duration of 0 is a
    // finished fade (1).
    float progress() const;
    bool isFadingOut() const { return fadingOut_; }
    bool hasFadeIn() const { return hasFadeIn_; }
    bool hasFadeOut() const { return hasFadeOut_; }
    int fadeInDuration() const { return fadeInDuration_; }
    int fadeOutDuration() const { return fadeOutDuration_; }
    unsigned texture() const { return texture_; }

    // While the capture condition holds, binds the frame buffer with a pool texture so the
    // following drawing goes into it (width and height are not used).
    void beginCapture(float progress, int width, int height);
    // Ends a capture begun by beginCapture: default frame buffer and the saved viewport.
    void endCapture(float progress);
    // Draws the effect of the current direction; true when a fade-out is over.
    bool drawEffect(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight, float vBottom);

  private:
    bool captureCondition(float progress) const;
    uint32_t now() const;

    bool hasFadeIn_ = false;
    bool hasFadeOut_ = false;
    EffectFunction fadeInFunction_ = nullptr;
    EffectFunction fadeOutFunction_ = nullptr;
    int fadeInDuration_ = 1000;
    int fadeOutDuration_ = 1000;
    uint32_t startTime_ = 0;
    bool fadingOut_ = false;
    unsigned texture_ = 0;
};

// The shared capture textures, most recently used first.
class WindowTexturePool {
  public:
    static WindowTexturePool* instance();
    // Forgets the pool (the textures stay, as the GL context goes with the program).
    static void destroy();

    // Deletes the old textures and creates count new ones of side size.
    void initialize(int size, int count);
    // The texture the animation used last when it still has it, else the least recently used
    // one, taken over. 0 when the pool is empty.
    unsigned acquire(CWindowAnimation* animation);
    // The animation owns no texture any more.
    void forget(const CWindowAnimation* animation);
    int textureSize() const { return textureSize_; }
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        unsigned texture = 0;
        const CWindowAnimation* owner = nullptr;
    };
    std::list<Entry> entries_;
    int textureSize_ = 0;
};

// The toolkit's effects, registered by the input engine at start-up.
namespace WindowEffects {
void fadeIn(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight, float vBottom,
            float progress, unsigned texture);
void fadeOut(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight, float vBottom,
             float progress, unsigned texture);
void rippleIn(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight, float vBottom,
              float progress, unsigned texture);
void rippleOut(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight, float vBottom,
               float progress, unsigned texture);
// The window bursts into 500 flakes that fly up, fall and shrink.
void snowOut(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight, float vBottom,
             float progress, unsigned texture);

// One flake of the snow effect (exposed for tests).
struct Flake {
    float x, y, rotation, size, u0, v0, u1, v1;
};
// Draws six numbers from the generator and places one flake of the window.
Flake makeFlake(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight, float vBottom,
                float progress, qb::Random& generator);
} // namespace WindowEffects

} // namespace Frost
