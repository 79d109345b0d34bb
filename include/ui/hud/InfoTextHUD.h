#pragma once
// The one-line centred message box of the rider controls ("Keyboard rider-controls ACTIVE" and
// the like, when the player switches the control device). build() makes the layout hidden at
// (0, 0) with a placeholder; setText sizes the box to its text and centres it horizontally a
// little below the middle of the screen. The destructor shuts the layout down.

#include "ui/hud/LineMessageBoxes.h"

#include <string>

class InfoTextHUD : public LineMessageBox<IngameInfoHUD1T> {
  public:
    static constexpr float kBuildWidth = 500.0f;
    // Width per byte of the stored byte-pair text (24 pixels per character).
    static constexpr float kPixelsPerByte = 12.0f;
    // The box's top edge as a fraction of the screen height.
    static constexpr float kVerticalPosition = 0.55f;

    void build();
    // text is narrow; returns the new width.
    float setText(const std::string& text);
};
