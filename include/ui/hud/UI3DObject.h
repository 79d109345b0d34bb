#pragma once
// The root of the 2-D interface over the 3-D view. The hub creates one at start-up, calls Init
// once the window is open, then FrameMove in every engine update (paused too) and Render after
// the 3-D scene and the post effects in every frame. It starts the toolkit's window manager at
// the screen size and draws, in this order: the black cinema bars, the white screen transition,
// six fading picture overlays, the film grain, the toolkit's windows and the game's own cursor.
// It also draws the loading screen (renderLoader, drawText; LoadScreen presents it) and runs the
// loader's advertising spot. Fades move only in FrameMove, by the engine's update interval.
// Main thread only; Init, Render and the loader need a current GL context.

#include "debug/Tweaker.h"
#include "utils/Referenced.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LoaderAdSpot;
class OffscreenFrame;
class Texture;
class Texture2;
class UIServices;

namespace Frost {
class ProgressBar;
class StaticText;
namespace Font {
class GLTextRenderer;
}
} // namespace Frost

class UI3DObject {
  public:
    // The picture overlays (index of fadeInOverlay and the others).
    enum Overlay {
        FadeLogo_MainTitle = 0,
        FadeLogo_ZoomSdp = 1,
        FadeLogo_GetReady = 2,
        FadeLogo_NewHighscore = 3,
        FadeLogo_YouLose = 4,
        FadeLogo_FirstDescent = 5,
        kOverlayCount = 6
    };
    // The cursor kinds of setCursor; any other value draws the arrow.
    enum Cursor {
        Cursor_Arrow = 0,
        Cursor_Drop = 1,
        Cursor_BigAir = 2,
        Cursor_Race = 3,
        Cursor_NoDrop = 4,
        Cursor_None = 5,
        Cursor_Move = 6,
        Cursor_FreeRace = 7,
        kCursorKinds = 8
    };
    // Where drawText's x lies on the line.
    enum TextAnchor { Anchor_Left = 0, Anchor_Centre = 1, Anchor_Right = 2 };
    static constexpr int kTransitionMs = 1000;
    static constexpr const char* kMenuSkin = "../Media/skin/data/menuskin.xml";
    static constexpr const char* kFontFolder = "../Media/skin/data/";
    static constexpr const char* kLoaderPicture = "quelby_loader.png";
    static constexpr const char* kOnlineAdvert = "advert.png";
    static constexpr const char* kStandbyAdvert = "freedom.png";

    // The name is not kept. Registers the tweakable "Toggle UI" (group "General", 0..1, 1).
    UI3DObject(const std::string& name, UIServices& services);
    // Deletes the loader panel, releases every picture, font and the advert spot.
    virtual ~UI3DObject();
    UI3DObject(const UI3DObject&) = delete;
    UI3DObject& operator=(const UI3DObject&) = delete;

    // Starts the window manager at the screen size, logs "UI3DObject: Frost Init <ms>" and
    // loads the overlay, grain and cursor pictures through the resource engine (a picture that
    // does not load is not drawn).
    void Init();
    // One engine update (the services' update interval): grain, transition, cinema bars,
    // overlays, the grain switch.
    virtual void FrameMove();
    // The millisecond clock whose parity decides whether an update draws new grain offsets;
    // null (the default) reads the services' clock. Tests that compare pictures of two runs
    // install a scripted one: the wall clock's parity would move the random stream differently
    // in every run.
    using MillisecondSource = std::function<uint32_t()>;
    void setGrainClock(MillisecondSource source) { grainClock_ = std::move(source); }
    // One frame, over whatever is drawn; nothing while "Toggle UI" is 0.
    virtual void Render();
    // The frame the next Render draws into off screen (null: the window). Its layers under the
    // grain go into that frame, which then reaches the window multiplied by the grain in the
    // same pass.
    void setOffscreenFrame(OffscreenFrame* frame) { offscreenFrame_ = frame; }

    // Kinds outside 0..5 are ignored.
    void fadeInOverlay(int kind);
    void fadeOutOverlay(int kind);
    bool isOverlayHidden(int kind) const;
    bool isOverlayShown(int kind) const;
    float overlayOpacity(int kind) const;

    void setCursor(int kind) { cursorKind_ = kind; }
    int getCursor() const { return cursorKind_; }

    // Bars grow at 0.8 per second and tell the HUD manager; hiding shrinks them at 0.8 per
    // second, and the update in which they reach 0 tells the HUD manager.
    void showCinemaBars();
    void hideCinemaBars();
    // Full bars at once, without the HUD manager's cinema flag.
    void setCinemaBarsShown();
    bool areCinemaBarsHidden() const { return cinemaAmount_ == 0.0f; }
    bool areCinemaBarsShown() const { return cinemaAmount_ > kCinemaShown; }
    bool areCinemaBarsMoving() const { return cinemaAmount_ > 0.0f && cinemaAmount_ < 1.0f; }
    float cinemaAmount() const { return cinemaAmount_; }

    // A white screen fading out by smoothstep over durationMs.
    void startTransition(int durationMs = kTransitionMs);
    // > 0 while a transition runs, -1 once one ended, 0 before the first.
    int transitionDuration() const { return transitionDuration_; }

    // ---- the loading screen ----
    // Clears to white and draws the advert (or stand-by) picture and the loader picture in 2-D;
    // leaves the 2-D projection pushed for swapBuffers. Creates the loader's advertising spot on
    // the first call that finds its zone online.
    void renderLoader();
    // Pops the 2-D projection, turns depth test and texturing back on and presents the frame.
    void swapBuffers();
    // Logs the end of the loader, reports the spot's impression and takes the spot from the
    // advertising layer; later loader screens create no spot.
    void exitLoadingBar();
    // One line of byte-pair text in fontFile (under the skin folder) at pixel height size, its
    // top edge at y, placed on x by the anchor (TextAnchor); a font that cannot be opened is
    // logged once and its texts are not drawn.
    void drawText(const std::string& text, const std::string& fontFile, float x, float y, float size, int anchor);

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    UIServices& services() const { return services_; }
    bool isNoiseOn() const { return noiseOn_; }
    // The film grain of the last update: its offset in the grain picture (0..1 each way) and its
    // amount (the frame is multiplied by the grain plus 1 - amount).
    struct Grain {
        float u, v, amount;
    };
    Grain grain() const { return {noiseU_, noiseV_, noiseAmount_}; }
    bool hasAdvertSpot() const { return advertSpot_.get() != nullptr; }

    // "Toggle UI": 0 switches all drawing off.
    int toggleUI_ = 1;

  private:
    static constexpr float kCinemaShown = 0.9f;

    void loadPictures();
    // A picture through the resource engine (origin at the top left), or null.
    static Texture* loadPicture(const std::string& name);
    void renderCinemaBars() const;
    void renderTransition() const;
    void renderOverlays() const;
    void renderNoise() const;
    // Puts the off-screen frame on the screen, under the grain when that is on.
    void presentFrame() const;
    // The grain picture stretched once to the screen's size, made again when the size changes;
    // the picture itself where the GL has no textures of any size.
    const Texture* stretchedNoise() const;
    // The stretched grain plus level / 255 (clamped at 1), stored in the window's byte order for
    // the off-screen frame's cheapest multiply; made at the first need of each level and again
    // when the size changes. Null where the grain cannot be stretched.
    const Texture* tintedNoise(int level) const;
    // The stretched grain's texels (RGB, bottom row first) at the screen's size, kept for the
    // tinted copies; empty where it cannot be stretched.
    const std::vector<unsigned char>& stretchedNoiseTexels() const;
    void renderCursor() const;
    void loadLoaderAdvert(const char* name);
    Frost::Font::GLTextRenderer* textRenderer(const std::string& fontFile, int size);

    UIServices& services_;
    MillisecondSource grainClock_;
    OffscreenFrame* offscreenFrame_ = nullptr;
    TweakableOwner tweaks_;

    float noiseU_ = 0.0f, noiseV_ = 0.0f;
    float noiseAmount_ = 0.99f;
    std::array<float, kOverlayCount> fFadeLogoAlpha_{};
    std::array<float, kOverlayCount> fadeRates_{};
    std::array<RefPtr<Texture>, kOverlayCount> overlays_;
    float cinemaAmount_ = 0.0f;
    float cinemaRate_ = 0.0f;
    int transitionDuration_ = 0;
    int transitionElapsed_ = 0;
    int cursorKind_ = Cursor_Arrow;
    int width_ = 0, height_ = 0;
    RefPtr<Texture> noise_;
    mutable RefPtr<Texture2> stretchedNoise_;
    mutable std::vector<unsigned char> stretchedTexels_;
    mutable int stretchedTexelsWidth_ = 0, stretchedTexelsHeight_ = 0;
    // The tint's whole 0..255 steps that the grain's jitter reaches (tint 0 to 0.01).
    static constexpr int kTintLevels = 4;
    mutable std::array<RefPtr<Texture2>, kTintLevels> tintedNoise_;
    std::array<RefPtr<Texture>, kCursorKinds> cursors_;

    // The loader: its pictures, its advertising spot and its panel.
    RefPtr<LoaderAdSpot> advertSpot_;
    bool spotCreated_ = false;
    bool advertReload_ = false;
    bool advertTried_ = false;
    uint32_t spotStartMs_ = 0;
    RefPtr<Texture> loaderAdvert_;
    RefPtr<Texture> loaderPicture_;
    std::unique_ptr<Frost::StaticText> largeText_;
    std::unique_ptr<Frost::StaticText> smallText_;
    std::unique_ptr<Frost::ProgressBar> progressBar_;
    bool noiseOn_ = true;
    // The loader's fonts, held for the root's life (each holds one reference).
    std::map<std::pair<std::string, int>, Frost::Font::GLTextRenderer*> fonts_;
};
