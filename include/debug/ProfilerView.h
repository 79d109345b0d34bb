#pragma once
// The on-screen profiler panel: draws the profiler's report on the left of the screen, moves its
// cursor with the arrow keys and the mouse and selects zones. Hidden at start; F12 shows it.

#include "debug/Tweaker.h"

union SDL_Event;

class ProfilerView {
  public:
    static ProfilerView* instance();
    static constexpr int kToggleKey = 293; // F12

    // While visible: one recording profiler update and the report mode (which writes the report
    // file when the mode changes).
    void update();
    void render(int screenWidth, int screenHeight, int left, int top, int width, int height);
    // True when the event concerned the panel (the caller then ignores it).
    bool handleEvent(const SDL_Event& event);

    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    int reportMode() const { return mode_; }
    void setReportMode(int mode) { mode_ = mode; }
    void setText(PanelText text) { text_ = std::move(text); }

  private:
    ProfilerView();
    bool inside(int x, int y) const;

    int mode_ = 2;
    bool visible_ = false;
    int width_ = 0, height_ = 0, left_ = 0, top_ = 0;
    int lastWrittenMode_ = -1;
    PanelText text_;
};

// Text drawing with the panel font (arial at size 10 of the media folder), shared by the profiler
// panel and the tweaker. Empty functions when the font cannot be opened.
PanelText makePanelText(const char* mediaDir);
