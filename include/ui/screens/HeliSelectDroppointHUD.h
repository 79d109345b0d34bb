#pragma once
// The window set of the helicopter's drop-zone scouting flight: a four-line weather report in
// the lower middle of the screen (the window itself), a status line across the screen 120 pixels
// above its bottom, an information box whose text can be put anywhere, and a small notice box.
// It computes nothing about the game and posts nothing: its owner builds it once, fills the
// texts, shows and hides the parts. Places come from the screen size at build time.

#include "frostgui/core/FrameWindow.h"

#include <memory>
#include <string>

namespace Frost {
class Panel;
}

class HeliSelectDroppointHUD : public Frost::FrameWindow {
  public:
    // Text-table entries of the status line and the information text.
    static constexpr int kStatusText = 2607;
    static constexpr int kInfoText = 2609;

    struct PrivImpl;

    HeliSelectDroppointHUD();
    // Takes the four windows off the window manager, then the elements and the panel go.
    ~HeliSelectDroppointHUD() override;

    // Looks, places and grids of the four windows; all end registered and hidden.
    void build();
    void setReportTexts(const std::string& line1, const std::string& line2, const std::string& line3,
                        const std::string& line4);
    void showStatusLine();
    void hideStatusLine();
    // text is already in screen form (as the text table gives it).
    void setStatusText(const std::string& text);
    // Shows the information box where it stands and puts its text at (x, y) on the screen.
    void showInfoAt(float x, float y, const std::string& text);
    // Moves the notice box to (x, y) and shows it.
    void showNoticeAt(float x, float y);
    void hideNotice();

    // The parts (tests and owners that look at them).
    Frost::FrameWindow& statusLine();
    Frost::FrameWindow& infoBox();
    Frost::FrameWindow& noticeBox();
    Frost::Window& reportLine(int index); // 0..3
    Frost::Window& statusText();
    Frost::Window& infoText();
    Frost::Window& noticeText();

  private:
    std::unique_ptr<PrivImpl> impl_;
    std::unique_ptr<Frost::Panel> panel_;
};
