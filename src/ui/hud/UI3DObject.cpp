/*
 * Keeps the state behind the HUD's moving parts and loads the pictures they use. Init takes the
 * screen size, prepares the texts and fills the picture slots; FrameMove then advances grain,
 * white transition, cinema bars and overlay opacities by the frame's interval, and the drawing
 * code reads the resulting fields. The fade, bar and transition methods only set start values and
 * rates, so the movement itself happens in later FrameMove calls.
 */
#include "ui/hud/UI3DObject.h"

#include "gfx/Texture.h"
#include "services/ResourceEngine.h"
#include "services/Settings.h"
#include "ui/hud/UIServices.h"
#include "utils/Log.h"
#include "utils/Random.h"

#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"
#include "frostgui/services/Font.h"

#include <cstdio>

namespace {

// Opacity change per second of each overlay.
struct OverlayFade {
    const char* picture;
    float in;
    float out;
};
// Indexed by overlay kind, so a row's position must match its FadeLogo_ value. A rate of 0.9 fills
// the opacity in about 1.1 seconds; -2.4 empties it in about 0.42.
const OverlayFade kOverlays[UI3DObject::kOverlayCount] = {
    {"/logomain.png", 0.9f, -0.9f},     {"/zoomsdp.png", 0.9f, -1.9f}, {"/getready_fr.png", 0.6f, -0.6f},
    {"/newhighscore.png", 0.6f, -0.6f}, {"/youlose.png", 0.6f, -0.6f}, {"/firstdescent.png", 1.2f, -2.4f},
};
// The overlays load in this order (the log of the resource engine shows it).
const int kOverlayLoadOrder[UI3DObject::kOverlayCount] = {
    UI3DObject::FadeLogo_ZoomSdp, UI3DObject::FadeLogo_GetReady,     UI3DObject::FadeLogo_NewHighscore,
    UI3DObject::FadeLogo_YouLose, UI3DObject::FadeLogo_FirstDescent, UI3DObject::FadeLogo_MainTitle,
};
// The cursor pictures in their load order, with the kind each one draws.
struct CursorPicture {
    int kind;
    const char* picture;
};
// Row order decides only the load order; the kind in each row picks the slot in cursors_.
const CursorPicture kCursorPictures[] = {
    {UI3DObject::Cursor_Arrow, "/cursors/arrow.png"},
    {UI3DObject::Cursor_FreeRace, "/cursors/arrow-freerace.png"},
    {UI3DObject::Cursor_Drop, "/cursors/arrow-drop.png"},
    {UI3DObject::Cursor_BigAir, "/cursors/arrow-bigair.png"},
    {UI3DObject::Cursor_Race, "/cursors/arrow-race.png"},
    {UI3DObject::Cursor_Move, "/cursors/arrow-move.png"},
    {UI3DObject::Cursor_NoDrop, "/cursors/arrow-nodrop.png"},
};
const char* const kNoisePicture = "/whitenoise.png";
const char* const kNoiseSetting = "enable_fs_noise";
const char* const kLargeTextLook = "UIText_large";
const char* const kSmallTextLook = "UIText_small";

constexpr float kCinemaRate = 0.8f; // bar amount per second
constexpr float kNoiseBase = 0.99f;
constexpr float kNoiseJitter = 0.01f;
constexpr float kMsPerSecond = 1000.0f;

} // namespace

Texture* UI3DObject::loadPicture(const std::string& name)
{
    // A missing engine or a resource that is not a Texture gives null, which callers keep in the
    // slot and test before use.
    ResourceEngine* resources = ResourceEngine::instance();
    // No mipmaps: the pictures are drawn at their size or larger.
    return resources ? dynamic_cast<Texture*>(resources->getResourceWithArgs(name, 0, 0, std::string())) : nullptr;
}

UI3DObject::UI3DObject(const std::string&, UIServices& services) : services_(services)
{
    largeText_ = std::make_unique<Frost::StaticText>(nullptr, std::string());
    smallText_ = std::make_unique<Frost::StaticText>(nullptr, std::string());
    progressBar_ = std::make_unique<Frost::ProgressBar>(nullptr, Frost::Rectangle(20.0f, 40.0f, 200.0f, 60.0f), 0);
    // Works on toggleUI_ through its address. At 0 Render returns at once, while FrameMove does
    // not look at it.
    tweaks_.add("Toggle UI", &toggleUI_, 0, 1, 1, "General");
}

UI3DObject::~UI3DObject()
{
    // Fonts that could not be opened sit in the map as null, hence the test.
    for (auto& font : fonts_)
        if (font.second)
            font.second->release();
}

void UI3DObject::Init()
{
    const uint32_t started = services_.milliseconds();
    services_.screenSize(width_, height_);
    largeText_->loadLook(kMenuSkin, kLargeTextLook);
    smallText_->loadLook(kMenuSkin, kSmallTextLook);
    Frost::WindowManager::instance()->setScreenSize(width_, height_);
    logMessage(LOG_PROGRESS, "UI3DObject: Frost Init %d", static_cast<int>(services_.milliseconds() - started));
    transitionDuration_ = 0;
    transitionElapsed_ = 0;
    loadPictures();
}

void UI3DObject::loadPictures()
{
    for (int kind : kOverlayLoadOrder) {
        overlays_[kind] = loadPicture(kOverlays[kind].picture);
        if (overlays_[kind])
            overlays_[kind]->SetWrapMode(Texture::ClampToEdge);
    }
    // The grain repeats because its random offset pushes texture coordinates past 1. Overlays and
    // cursors clamp instead, so filtering does not blend in the opposite edge.
    noise_ = loadPicture(kNoisePicture);
    if (noise_)
        noise_->SetWrapMode(Texture::Repeat);
    for (const CursorPicture& c : kCursorPictures) {
        cursors_[c.kind] = loadPicture(c.picture);
        if (cursors_[c.kind])
            cursors_[c.kind]->SetWrapMode(Texture::ClampToEdge);
    }
}

void UI3DObject::FrameMove()
{
    const int dt = services_.updateInterval();
    const float seconds = static_cast<float>(dt) / kMsPerSecond;

    // The grain moves only while the eye does.
    float moved = 0.0f;
    const bool haveCamera = services_.eyeMovement(moved);
    if (moved > 1.0f)
        moved = 1.0f;
    // grainClock_, when set, replaces the service clock for the grain alone.
    const uint32_t now = grainClock_ ? grainClock_() : services_.milliseconds();
    // A new offset is drawn only on an even millisecond with the eye moving; otherwise the grain
    // stays where it was.
    if (now % 2 == 0 && moved > 0.0f) {
        noiseU_ = qb::globalRandom().nextUnit();
        noiseV_ = qb::globalRandom().nextUnit();
    }
    // The amount runs from 0.99 to about 1.0. The noise pass adds 1 - amount to the grain, so the
    // jitter varies the brightness by at most 0.01.
    noiseAmount_ = kNoiseBase;
    if (haveCamera && moved > 0.0f)
        noiseAmount_ += kNoiseJitter * static_cast<float>(qb::globalRandom().next()) / (qb::Random::kMax + 1.0f);

    // Durations below 1 mean no transition, and -1 marks one that has ended. Render tests for a
    // positive duration, which also keeps its division by the duration from meeting zero. With 500
    // ms and 16 ms frames, the 32nd frame reaches 512 and ends it.
    if (transitionDuration_ >= 1) {
        transitionElapsed_ += dt;
        if (transitionElapsed_ >= transitionDuration_) {
            transitionDuration_ = -1;
            logMessage(LOG_DEBUG, "UI3DObject: white transition over");
        }
    }

    // At 0.8 per second the bars need 1.25 seconds for the full way. The comparisons below are
    // strict, so an amount resting at exactly 0 or 1 with a zero rate does not trigger the end
    // steps again.
    cinemaAmount_ += seconds * cinemaRate_;
    if (cinemaAmount_ > 1.0f) {
        cinemaAmount_ = 1.0f;
        cinemaRate_ = 0.0f;
    } else if (cinemaAmount_ < 0.0f) {
        cinemaAmount_ = 0.0f;
        cinemaRate_ = 0.0f;
        // Cinema mode ends here, once the bars have closed, and not when hideCinemaBars is called.
        services_.leaveCinemaMode();
        logMessage(LOG_DEBUG, "UI3DObject: cinema bars gone");
    }

    for (int kind = 0; kind < kOverlayCount; ++kind) {
        float& alpha = fFadeLogoAlpha_[kind];
        // Overlays fade independently, each at its own rate. Clamping to the exact end value is
        // what lets isOverlayShown and isOverlayHidden report a finished fade.
        alpha += seconds * fadeRates_[kind];
        if (alpha > 1.0f) {
            alpha = 1.0f;
            fadeRates_[kind] = 0.0f;
            logMessage(LOG_PROGRESS, "UI3DObject: overlay %d faded in", kind);
            if (kind == FadeLogo_MainTitle) {
                logOutput(LOG_DEBUG, "IN fFadeLogoAlpha_[FadeLogo_MainTitle] %g\n", alpha);
                std::fflush(stdout);
            }
        } else if (alpha < 0.0f) {
            alpha = 0.0f;
            fadeRates_[kind] = 0.0f;
            if (kind == FadeLogo_MainTitle) {
                logOutput(LOG_DEBUG, "OUT fFadeLogoAlpha_[FadeLogo_MainTitle] %g\n", alpha);
                std::fflush(stdout);
            }
        }
    }

    Settings* settings = Settings::instance();
    // The setting is read again only when the settings report a change; in other frames noiseOn_
    // keeps its value.
    if (settings && settings->isChanged())
        settings->getBool(kNoiseSetting, noiseOn_);
}

void UI3DObject::fadeInOverlay(int kind)
{
    if (kind < 0 || kind >= kOverlayCount)
        return;
    // Restarts from transparent even if the overlay is already partly visible.
    fFadeLogoAlpha_[kind] = 0.0f;
    fadeRates_[kind] = kOverlays[kind].in;
}

void UI3DObject::fadeOutOverlay(int kind)
{
    if (kind < 0 || kind >= kOverlayCount)
        return;
    // Starts from full opacity whatever the current value, so a hidden overlay appears at once and
    // then fades.
    fFadeLogoAlpha_[kind] = 1.0f;
    fadeRates_[kind] = kOverlays[kind].out;
}

bool UI3DObject::isOverlayHidden(int kind) const
{
    // During a fade this and isOverlayShown are both false, as they are for a kind out of range.
    return kind >= 0 && kind < kOverlayCount && fFadeLogoAlpha_[kind] <= 0.0f;
}

bool UI3DObject::isOverlayShown(int kind) const
{
    return kind >= 0 && kind < kOverlayCount && fFadeLogoAlpha_[kind] >= 1.0f;
}

float UI3DObject::overlayOpacity(int kind) const
{
    return kind >= 0 && kind < kOverlayCount ? fFadeLogoAlpha_[kind] : 0.0f;
}

void UI3DObject::showCinemaBars()
{
    // The bars open from their current amount, so a call during closing reverses them without a
    // jump.
    cinemaRate_ = kCinemaRate;
    services_.enterCinemaMode();
}

void UI3DObject::hideCinemaBars()
{
    cinemaRate_ = -kCinemaRate;
}

void UI3DObject::setCinemaBarsShown()
{
    // Skips the opening movement and, unlike showCinemaBars, does not enter cinema mode.
    cinemaAmount_ = 1.0f;
    cinemaRate_ = 0.0f;
}

void UI3DObject::startTransition(int durationMs)
{
    // A later call replaces a running transition and starts it from the beginning.
    transitionDuration_ = durationMs;
    transitionElapsed_ = 0;
}

Frost::Font::GLTextRenderer* UI3DObject::textRenderer(const std::string& fontFile, int size)
{
    // One renderer is kept per font file and size. The map holds it until the destructor releases
    // it, so callers must not release it themselves.
    const auto key = std::make_pair(fontFile, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    Frost::Font::GLTextRenderer* renderer = nullptr;
    try {
        renderer = Frost::Font::getTextRenderer(fontFile, size);
    } catch (const std::exception& e) {
        // Remembered as missing: the loader draws many frames and should say so once.
        logMessage(LOG_ERROR, "UI3DObject: font %s cannot be opened (%s); its texts are not drawn", fontFile.c_str(),
                   e.what());
    }
    // A null is stored too, so the next request finds it and does not try the file again.
    fonts_[key] = renderer;
    return renderer;
}
