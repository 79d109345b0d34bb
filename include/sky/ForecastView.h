#pragma once
// Where the weather forecast is shown: the small time-and-weather line of the HUD and the
// jukebox's "now playing" line it replaces while it shows. The HUD manager installs one; without
// one the forecast shows nowhere.

#include <string>

class ForecastView {
  public:
    virtual ~ForecastView() = default;
    // Hides the jukebox's "now playing" line.
    virtual void hideNowPlaying() = 0;
    // The two lines of the small time-and-weather line.
    virtual void setTexts(const std::string& first, const std::string& second) = 0;
    // Shows the small line, but only while the cinema bars are fully hidden.
    virtual void showIfCinemaBarsHidden() = 0;
    // Hides the small line.
    virtual void hide() = 0;
};
