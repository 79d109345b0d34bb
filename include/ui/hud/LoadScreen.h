#pragma once
// The loading screen as the progress sink of world loading: every report stores its value and
// redraws the whole screen at once (white page, advert, loader picture, the status line in the
// centre near the bottom and a thin progress line above it), outside the main loop's frames,
// and presents it. Terrain generation reports about a hundred values per pass, so a progress
// report redraws at most every kMinRedrawMs; a new text and progress 100 always redraw.
// Main thread only.

#include "services/StatusCallback.h"
#include "utils/Referenced.h"

#include <cstdint>
#include <functional>
#include <string>

class UI3DObject;

class LoadScreen : public StatusCallback {
  public:
    static constexpr int kMinRedrawMs = 16;
    static constexpr const char* kFont = "dirtyheadline.ttf";
    static constexpr float kFontSize = 10.0f;
    static constexpr int kFullProgress = 100;

    // Draws through the interface root, which must outlive the screen.
    explicit LoadScreen(UI3DObject& ui);

    // percent 1..100 fills the red part of the line; other values show the grey line only.
    void setProgress(int percent) override;
    void setStatusText(const std::string& text) override;
    // Draws and presents the whole loading screen.
    void draw();
    // What is drawn under the status and progress lines (empty: the white page, the advert and
    // the loader picture). The editor's rebuilds show the lines over the editor itself.
    void setBackground(std::function<void()> drawBackground) { background_ = std::move(drawBackground); }
    // Raises the status and progress lines by that many pixels, above a bar the background keeps
    // at the bottom of the screen (the editor's help line).
    void setLift(float pixels) { lift_ = pixels; }

    int getProgress() const { return progress_; }
    const std::string& getStatusText() const { return statusText_; }
    int drawCount() const { return draws_; }

  private:
    UI3DObject& ui_;
    std::string statusText_;
    int progress_ = 0;
    int draws_ = 0;
    uint32_t lastDrawMs_ = 0;
    std::function<void()> background_;
    float lift_ = 0.0f;
};

// The loading screen as a progress sink that also writes every status text and progress value to
// the log ("<prefix>: <text>", "<prefix>: <n> %"; the screen shows only the last ones). Without
// an interface root (no window) the values only go to the log.
class LoggedLoadScreen : public StatusCallback {
  public:
    LoggedLoadScreen(std::string logPrefix, UI3DObject* ui, std::function<void()> drawBackground = {},
                     float lift = 0.0f);
    void setProgress(int percent) override;
    void setStatusText(const std::string& text) override;
    // The question a loader's stopRequested() passes on (none: the loading is never stopped).
    void setStopRequest(std::function<bool()> stopRequest) { stopRequest_ = std::move(stopRequest); }
    bool stopRequested() override;

  private:
    std::string prefix_;
    RefPtr<LoadScreen> screen_;
    int progress_ = -1;
    std::function<bool()> stopRequest_;
    bool stopLogged_ = false;
};
