#pragma once
// A small frameless, movable message window in six fixed styles: one or two text lines,
// optionally a progress bar (style 5), and a button (not in style 6) whose press is announced
// through buttonPressed, once per press of the mouse button.
//
// The owner picks the style, writes the texts, the button caption and the progress value
// directly into the public parts, adds the box to the window manager and shows or hides it.
// The box starts hidden at (10, 10).
//
// Styles (E editorskin.xml, H hudskin.xml, S setupclientskin2.xml; frame, panel, button, upper
// and lower text looks; size):
//   1  E framelesswindow, H panel_grey,  E editorbutton, E text, E text           200 x 100
//   2  E framelesswindow, H panel_grey,  E editorbutton, E text_green, E text_red 200 x 100
//   3  S framelesswindow, H panel_black, S setupbutton,  S text, S text           200 x 100
//   4  S framelesswindow, H panel_grey,  S setupbutton,  S text, S text           200 x 100
//   5  as 4 with a horizontal progress bar (look S text) in the third row         200 x 150
//   6  E framelesswindow, H panel_grey,  the upper text (E text) only             200 x 30
// Four columns of a quarter of the width; rows of 30: the texts across all four, the button
// across the middle two.

#include "frostgui/core/Button.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"

#include <memory>

class QbMsgBoxHUD : public Frost::FrameWindow {
  public:
    static constexpr int kFirstStyle = 1;
    static constexpr int kProgressStyle = 5;
    static constexpr int kSingleLineStyle = 6;
    static constexpr int kLastStyle = 6;
    static constexpr float kRowHeight = 30.0f;
    static constexpr int kColumns = 4;

    // A style outside 1..6 is logged and built as style 1.
    explicit QbMsgBoxHUD(int style);
    // Writes "~QbMsgBoxHUD start", deletes the panel, writes "~QbMsgBoxHUD end" (standard
    // output), then the parts go.
    ~QbMsgBoxHUD() override;

    Frost::Signal0 buttonPressed;

    int style() const { return style_; }
    float boxWidth() const { return boxWidth_; }
    float boxHeight() const { return boxHeight_; }
    Frost::Panel& panel() { return *panel_; }
    Frost::ComplexGridLayouter& layouter() { return *layouter_; }

    // The parts owners write into (null where the style has none).
    std::unique_ptr<Frost::Button> button;
    std::unique_ptr<Frost::StaticText> lowerText;
    std::unique_ptr<Frost::StaticText> upperText;
    std::unique_ptr<Frost::ProgressBar> progressBar;

  private:
    void onButtonPressed();

    int style_;
    float boxWidth_ = 200.0f;
    float boxHeight_ = 100.0f;
    std::unique_ptr<Frost::Panel> panel_;
    Frost::ComplexGridLayouter* layouter_ = nullptr; // owned by the panel
};
