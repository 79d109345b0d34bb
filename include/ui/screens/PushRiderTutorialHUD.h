#pragma once
// The story messages' bar across the bottom of the screen: an upper and a lower line over the
// whole screen width, 70 pixels high, its top at 0.95 x screen height - 70. The HUD manager builds
// it once, hidden; the story-event states set its texts, show it with Window::show and hide it
// with Window::hide (HUDManager::hideAll hides it too). It fades like any frame window. Main
// thread only.

#include "frostgui/core/FrameWindow.h"

#include <memory>
#include <string>

namespace Frost {
class Panel;
class StaticText;
} // namespace Frost

class PushRiderTutorialHUD : public Frost::FrameWindow {
  public:
    static constexpr float kHeight = 70.0f;
    static constexpr float kUpperRowHeight = 35.0f;

    PushRiderTutorialHUD();
    // Takes the window off the window manager, then deletes the panel and the texts.
    ~PushRiderTutorialHUD() override;

    // Builds the bar on the window manager's screen size, registered and hidden.
    void build();
    // Plain texts: the upper line and the lower line.
    void setTexts(const std::string& upper, const std::string& lower);

    Frost::StaticText& upperText() const { return *upper_; }
    Frost::StaticText& lowerText() const { return *lower_; }

  private:
    std::unique_ptr<Frost::Panel> panel_;
    std::unique_ptr<Frost::StaticText> upper_;
    std::unique_ptr<Frost::StaticText> lower_;
};
