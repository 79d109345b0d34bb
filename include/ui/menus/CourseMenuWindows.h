#pragma once
// The action bar of the course overview, built from the skin with GuiProduct. It owns its
// product, registers its window with the window manager hidden, and takes it off again when it
// is deleted. Main thread only.

#include "ui/hud/GuiProduct.h"
#include "utils/Referenced.h"

#include "frostgui/core/Signal.h"

#include <array>
#include <string>

namespace Frost {
class FrameWindow;
} // namespace Frost

// Four buttons in two rows of two, each captioned by the action behind it and hidden for action 0.
class CourseActionBar : public Frost::SlotHolder {
  public:
    static constexpr int kSlots = 4;
    static constexpr int kColumns = 2;
    static constexpr float kWidth = 310.0f;

    CourseActionBar() = default;
    ~CourseActionBar() override;

    // Registered and hidden; every button hidden until setActions.
    void build();
    void setActions(const std::array<int, kSlots>& actions);
    // "Ride", "Sync Highscores", "Upload", "Download", "Hide Highscores", "Show Highscores",
    // "Delete" for actions 1..7; empty otherwise.
    static std::string caption(int action);
    void setPosition(int x, int y);
    void show();
    void hide();
    bool isShown() const;
    // Presses slot i as a click does.
    void press(int slot);

    std::array<Frost::Signal0, kSlots> pressed;

    Frost::FrameWindow* window() const { return product_ ? product_->window() : nullptr; }
    HudButton* button(int slot) const { return buttons_.at(static_cast<std::size_t>(slot)); }

  private:
    void onPressed0() { pressed[0].emit(); }
    void onPressed1() { pressed[1].emit(); }
    void onPressed2() { pressed[2].emit(); }
    void onPressed3() { pressed[3].emit(); }

    RefPtr<GuiProduct> product_;
    std::array<HudButton*, kSlots> buttons_{};
};
