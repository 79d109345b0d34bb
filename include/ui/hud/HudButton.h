#pragma once
// The push button of the skin-built layouts. Besides the toolkit's signals it carries
// pressedOnce, emitted once per physical press of the left mouse button: the toolkit's pressed
// fires again when the pointer comes back onto a held button, and a screen whose command posts a
// message or changes the game must act once. Screens connect their commands to pressedOnce.

#include "frostgui/core/Button.h"

class HudButton : public Frost::Button {
  public:
    // caption is byte-pair text.
    explicit HudButton(const std::string& caption);

    Frost::Signal0 pressedOnce;

    bool processMessage(const Frost::Message& message) override;

  private:
    void onPressed();

    bool inPress_ = false; // a left press is being handled right now
};
