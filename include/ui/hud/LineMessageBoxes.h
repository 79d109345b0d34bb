#pragma once
// Centred boxes of one, two or three lines for hints and short status lines (camera hints, the
// start countdown, drop-zone checks, the end of a run). Each wraps an information layout, sizes
// it to its text and places it vertically. build() makes the layout, hidden at (0, 0) with the
// empty text; owners call setText before setVerticalPosition, so
// that the box is centred at its new width. The destructor shuts the layout down.

#include "ui/hud/InfoLayouts.h"
#include "utils/Referenced.h"

#include "frostgui/core/Signal.h"

#include <string>

// The common part: the layout, show, hide and the vertical placement.
template <class Layout> class LineMessageBox : public Frost::SlotHolder {
  public:
    ~LineMessageBox() override;
    void show();
    void hide();
    // Centres the box horizontally on the screen (the window manager's screen size, which the
    // engine sets from the graphics engine) and puts its top edge at fraction x screen height
    // (0 top, 1 bottom).
    void setVerticalPosition(float fraction);
    // Null before build.
    Layout* product() const { return pProduct_.get(); }

    RefPtr<Layout> pProduct_;

  protected:
    // Makes and builds the layout, sets the placeholder and moves the window to (0, 0).
    void buildLayout(float width, int align = 0);
};

// One line; width 10 x characters, or wider when the text measured in its font needs more.
class Info1LinerHUD : public LineMessageBox<IngameInfoHUD1T> {
  public:
    static constexpr float kBuildWidth = 100.0f;
    static constexpr float kPixelsPerCharacter = 10.0f;
    void build();
    // text is narrow; returns the new width (the whole text fits on its one line).
    float setText(const std::string& text);
};

// Two lines; width 14 x characters of the first line when it has at least as many characters as
// the second, else 12 x characters of the second.
class Info2LinerHUD : public LineMessageBox<IngameInfoHUD2T> {
  public:
    static constexpr float kBuildWidth = 500.0f;
    static constexpr float kFirstLinePixels = 14.0f;
    static constexpr float kSecondLinePixels = 12.0f;
    void build();
    float setText(const std::string& line1, const std::string& line2);
};

// Three right-aligned lines; width 12 x the bytes of the stored first line (byte pairs: 24 per
// character).
class Info3LinerHUD : public LineMessageBox<IngameInfoHUD3T> {
  public:
    static constexpr float kBuildWidth = 500.0f;
    static constexpr float kPixelsPerByte = 12.0f;
    void build();
    float setText(const std::string& line1, const std::string& line2, const std::string& line3);
};
