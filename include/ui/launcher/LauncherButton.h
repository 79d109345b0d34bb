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

    // Enables the button, or disables it once no press of it is under way. A button disabled
    // while the mouse button is held on it never sees the release: it would keep the pointer
    // captured and take every later click, anywhere, as another press of its own.
    void setUsable(bool usable);
    // As the skin's button; then a disabling put off by setUsable takes effect once the press
    // has ended.
    bool processMessage(const Frost::Message& message) override;

  private:
    bool highlighted_ = false;
    bool disableWhenReleased_ = false;
};
