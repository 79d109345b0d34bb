#pragma once
// The launcher's push button: the skin-built layouts' button (its commands run once per
// physical press, on pressedOnce) that can also carry the keyboard highlight, drawn with the
// button's hover look.

#include "ui/hud/HudButton.h"

class LauncherButton : public HudButton {
  public:
    // caption is byte-pair text.
    explicit LauncherButton(const std::string& caption) : HudButton(caption) {}

    void setHighlighted(bool on) { highlighted_ = on; }
    bool isHighlighted() const { return highlighted_; }
    // A highlighted button that is not held draws its roll-over look; otherwise as usual.
    void draw() override;

  private:
    bool highlighted_ = false;
};
