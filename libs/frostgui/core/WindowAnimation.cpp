/*
 * Times a window's fade and redirects its drawing into a pooled texture, which an effect chosen by
 * name then paints on the screen. Effects are looked up in two process-wide registries, so
 * initialize, setEnabled and the registrations have to come before setEffects. In a frame,
 * progress gives the elapsed share, beginCapture binds the shared frame buffer, endCapture goes
 * back to the screen, and drawEffect calls the effect and reports the end of a fade-out. The
 * animations share one frame buffer and a pool that hands its least recently used texture to a
 * newcomer.
 */
#include "frostgui/core/WindowAnimation.h"

#include "utils/Log.h"

#include <GL/glew.h>

#include <utility>
#include <vector>

namespace Frost {

namespace {

// One set for the whole process: a single frame buffer serves the animations in turn, and
// capturing marks it as taken.
struct AnimationState {
    AnimationTimeFunction timeFunction;
    bool extensionPresent = false;
    bool effectsEnabled = false;
    bool capturing = false;
    GLuint frameBuffer = 0;
    GLint savedViewport[4] = {0, 0, 0, 0};
    std::vector<std::pair<std::string, EffectFunction>> fadeInEffects;
    std::vector<std::pair<std::string, EffectFunction>> fadeOutEffects;
};

AnimationState& state()
{
    static AnimationState s;
    return s;
}

// The first entry with the name wins, so registering a name twice leaves the earlier effect in
// force.
EffectFunction lookUp(const std::vector<std::pair<std::string, EffectFunction>>& effects, const std::string& name)
{
    for (const auto& e : effects)
        if (e.first == name)
            return e.second;
    return nullptr;
}

WindowTexturePool* poolInstance = nullptr;

} // namespace

// --- process-wide

bool CWindowAnimation::initialize(AnimationTimeFunction timeFunction)
{
    AnimationState& s = state();
    // Stored before the extension check, so fades can be timed even where initialize returns
    // false.
    s.timeFunction = std::move(timeFunction);
    // Has to be set before glewInit, which reads it while loading entry points.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK || !GLEW_EXT_framebuffer_object) {
        s.extensionPresent = false;
        return false;
    }
    s.extensionPresent = true;
    // A repeated call keeps the existing frame buffer.
    if (s.frameBuffer == 0)
        glGenFramebuffersEXT(1, &s.frameBuffer);
    return true;
}

void CWindowAnimation::setEnabled(bool enabled)
{
    // Stays false until initialize has succeeded, whatever is asked for.
    state().effectsEnabled = enabled && state().extensionPresent;
}

bool CWindowAnimation::effectsEnabled()
{
    return state().effectsEnabled;
}

void CWindowAnimation::registerFadeInEffect(const std::string& name, EffectFunction effect)
{
    state().fadeInEffects.emplace_back(name, effect);
}

void CWindowAnimation::registerFadeOutEffect(const std::string& name, EffectFunction effect)
{
    state().fadeOutEffects.emplace_back(name, effect);
}

void CWindowAnimation::clearEffects()
{
    // Animations that already looked up an effect keep their own function pointers.
    state().fadeInEffects.clear();
    state().fadeOutEffects.clear();
    state().effectsEnabled = false;
}

void CWindowAnimation::initTexturePool(int size, int count)
{
    WindowTexturePool::instance()->initialize(size, count);
}

bool CWindowAnimation::capturing()
{
    return state().capturing;
}

// --- one animation

CWindowAnimation::~CWindowAnimation()
{
    // Tested without instance(), which would create a pool only to forget from it. An entry left
    // with a dead owner could be mistaken for that of a new animation at the same address.
    if (poolInstance)
        poolInstance->forget(this);
}

uint32_t CWindowAnimation::now() const
{
    const AnimationState& s = state();
    return s.timeFunction ? s.timeFunction() : 0u;
}

void CWindowAnimation::setEffects(int fadeInTime, const std::string& fadeInEffect, int fadeOutTime,
                                  const std::string& fadeOutEffect)
{
    // With effects off, the early return leaves both durations at 0, which progress() reads as a
    // finished fade.
    fadeInDuration_ = 0;
    fadeOutDuration_ = 0;
    if (!state().effectsEnabled)
        return;
    if (EffectFunction out = lookUp(state().fadeOutEffects, fadeOutEffect)) {
        fadeOutFunction_ = out;
        hasFadeOut_ = true;
    }
    if (EffectFunction in = lookUp(state().fadeInEffects, fadeInEffect)) {
        fadeInFunction_ = in;
        hasFadeIn_ = true;
    }
    if (hasFadeIn_)
        fadeInDuration_ = fadeInTime;
    if (hasFadeOut_)
        fadeOutDuration_ = fadeOutTime;
}

void CWindowAnimation::startFadeIn()
{
    fadingOut_ = false;
    const uint32_t t = now();
    // With effects off the start is put ten durations back: for 1000 ms, startTime_ is t - 10000
    // and progress() answers 10, well past the end.
    startTime_ = state().effectsEnabled ? t : t - 10u * static_cast<uint32_t>(fadeInDuration_);
}

void CWindowAnimation::startFadeOut()
{
    // Keeps the first start time; repeated calls would otherwise hold the fade at its beginning.
    if (fadingOut_)
        return;
    fadingOut_ = true;
    const uint32_t t = now();
    startTime_ = state().effectsEnabled ? t : t - 10u * static_cast<uint32_t>(fadeOutDuration_);
}

float CWindowAnimation::progress() const
{
    const int duration = fadingOut_ ? fadeOutDuration_ : fadeInDuration_;
    // A fade without duration is over before it starts (rather than 0/0).
    if (duration <= 0)
        return 1.0f;
    // The unsigned difference stays right when the millisecond counter wraps between the start and
    // now.
    const uint32_t elapsed = now() - startTime_;
    return static_cast<float>(elapsed) / static_cast<float>(duration);
}

bool CWindowAnimation::captureCondition(float p) const
{
    // A fade-in is captured only until progress 1; then the window draws straight to the screen. A
    // fade-out is captured past 1 too, so a window that has just faded away does not appear in
    // full for one more frame.
    return state().effectsEnabled && (hasFadeIn_ || hasFadeOut_) &&
           ((p < 1.0f && hasFadeIn_ && !fadingOut_) || fadingOut_);
}

void CWindowAnimation::beginCapture(float p, int, int)
{
    AnimationState& s = state();
    // The frame buffer is shared: a capture begun inside another changes nothing, and its drawing
    // lands in the outer texture.
    if (s.capturing || !captureCondition(p))
        return;
    const unsigned texture = WindowTexturePool::instance()->acquire(this);
    if (texture == 0)
        return; // no pool: the window is drawn directly
    texture_ = texture;
    glGetIntegerv(GL_VIEWPORT, s.savedViewport);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, s.frameBuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture_, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    // Transparent black keeps the pixels the window does not cover invisible when the effect
    // blends the texture.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const int size = WindowTexturePool::instance()->textureSize();
    glViewport(0, 0, size, size);
    glDisable(GL_DEPTH_TEST);
    s.capturing = true;
}

void CWindowAnimation::endCapture(float)
{
    // Ends exactly what beginCapture bound (also when the drawing in between threw).
    AnimationState& s = state();
    if (!s.capturing)
        return;
    s.capturing = false;
    glEnable(GL_BLEND);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(s.savedViewport[0], s.savedViewport[1], s.savedViewport[2], s.savedViewport[3]);
}

bool CWindowAnimation::drawEffect(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight,
                                  float vBottom)
{
    const float p = progress();
    if (state().effectsEnabled && (hasFadeIn_ || hasFadeOut_)) {
        texture_ = WindowTexturePool::instance()->acquire(this);
        if (texture_ != 0) {
            // Effects change texturing, blending and colour freely; the push and pop keep that
            // away from later drawing.
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            if (p < 1.0f) {
                if (hasFadeIn_ && !fadingOut_)
                    fadeInFunction_(left, top, right, bottom, uLeft, vTop, uRight, vBottom, p, texture_);
                if (hasFadeOut_ && fadingOut_)
                    fadeOutFunction_(left, top, right, bottom, uLeft, vTop, uRight, vBottom, p, texture_);
            }
            glPopAttrib();
        }
    }
    // A fade-out without an effect is over at once, as there is nothing to wait for. A fade-in
    // never answers true.
    return fadingOut_ && (p >= 1.0f || !hasFadeOut_);
}

// --- texture pool

WindowTexturePool* WindowTexturePool::instance()
{
    if (!poolInstance)
        poolInstance = new WindowTexturePool();
    return poolInstance;
}

void WindowTexturePool::destroy()
{
    delete poolInstance;
    poolInstance = nullptr;
}

void WindowTexturePool::initialize(int size, int count)
{
    textureSize_ = size;
    // Owners go with the textures, so an animation takes a new one at its next acquire. A count of
    // 0 just empties the pool.
    for (Entry& e : entries_)
        glDeleteTextures(1, &e.texture);
    entries_.clear();
    for (int i = 0; i < count; ++i) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        entries_.push_back(Entry{texture, nullptr});
    }
}

unsigned WindowTexturePool::acquire(CWindowAnimation* animation)
{
    if (entries_.empty())
        return 0;
    auto it = entries_.begin();
    while (it != entries_.end() && it->owner != animation)
        ++it;
    // An animation without a texture takes the last entry from whoever held it. With owners A, B,
    // C in that order, D gets C's texture and the order becomes D, A, B.
    if (it == entries_.end()) {
        it = std::prev(entries_.end());
        it->owner = animation;
    }
    entries_.splice(entries_.begin(), entries_, it);
    return entries_.front().texture;
}

void WindowTexturePool::forget(const CWindowAnimation* animation)
{
    // The texture keeps its place in the order and is reused once it reaches the end.
    for (Entry& e : entries_)
        if (e.owner == animation)
            e.owner = nullptr;
}

} // namespace Frost
