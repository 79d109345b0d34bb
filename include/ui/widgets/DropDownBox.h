#pragma once
// A push button that opens and closes a frameless pop-up of choice buttons right below itself.
// Receivers tell the choices apart by connecting to the choice buttons' own signals (the index
// addChoice answers picks the button); every choice press also closes the pop-up.
//
// The box owns its choices, the pop-up (a top-level window of the window manager from the
// constructor on) and the pop-up's panel; all go with the box.

#include "frostgui/core/Button.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"

#include <memory>
#include <string>
#include <vector>

class DropDownBox : public Frost::Button {
  public:
    static constexpr int kRowHeight = 30;
    static constexpr int kPopupMargin = 3; // added to the width once and to the height twice
    static constexpr int kPopupGap = 3;    // between the box and the pop-up

    // No parent, no caption, no group; the pop-up is registered and hidden.
    DropDownBox();
    // Refreshes the window manager's z order, then deletes the pop-up panel, the pop-up (removed
    // from the window manager first) and the choices.
    ~DropDownBox() override;

    // A new choice button with the caption (byte-pair text) and the choice look; answers its
    // index. It appears in the pop-up at the next build.
    int addChoice(const std::string& caption);
    // Lays the choices out in the pop-up: one row of kRowHeight each, the box's width, just
    // below the box. Call it after the last addChoice, once the box has its final rectangle.
    void build();
    // Shown pop-up: hide it and raise the box; otherwise show the pop-up and raise it.
    void toggle();
    // Hides the pop-up, then the box.
    void hideAll();
    // Takes the pop-up out of the window manager (for owners that clear the manager first).
    void unregisterPopup();

    Frost::FrameWindow& popup() { return *popup_; }
    Frost::Panel* popupPanel() const { return popupPanel_.get(); }
    Frost::ComplexGridLayouter* popupLayouter() const { return popupLayouter_; }
    const std::vector<std::unique_ptr<Frost::Button>>& choices() const { return choices_; }

  private:
    std::string skinFile_ = "../Media/skin/data/editorskin.xml";
    std::string choiceLook_ = "editorbutton";
    std::vector<std::unique_ptr<Frost::Button>> choices_;
    std::unique_ptr<Frost::FrameWindow> popup_;
    Frost::ComplexGridLayouter* popupLayouter_ = nullptr; // owned by the pop-up panel
    std::unique_ptr<Frost::Panel> popupPanel_;
};
