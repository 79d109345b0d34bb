#pragma once
// The window that lists the highscores of one local course: a title naming the challenge and the
// course, two date lines and a two-column list of player names with their times or points. The
// HUD manager creates and builds it hidden; the course overview menu fills, sizes, shows, hides
// and raises it. It fades in and out like every frame window. Main thread only.

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/ListControl.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <memory>
#include <string>

class HighscoreListHUD : public Frost::FrameWindow {
  public:
    static constexpr float kWidth = 480.0f;
    // The four rows (40, 40, 200 and 40 pixels and their gaps) need 330 pixels; a 280-pixel
    // window left the last "Last Update" line 6 pixels high.
    static constexpr float kHeight = 330.0f;
    static constexpr int kTitleText = 2426;      // "Highscores for Challenge:"
    static constexpr int kLastUpdateText = 2427; // "Last Update: "

    // The window on (300, 0)-(600, 280) with its three labels; not built yet.
    HighscoreListHUD();
    // Takes the window off the window manager; the panel and the labels go with it.
    ~HighscoreListHUD() override;

    // Looks, panel, list and grid; registers the window with the window manager, hidden, 480 x
    // 280 at (15, 20).
    void build();
    // Fills title and list for local course courseIndex and selects rowToSelect (none when it
    // lies outside the rows). A course the library does not hold is logged and leaves an empty
    // list under the previous title.
    void showCourseHighscores(int courseIndex, int rowToSelect);

    // A run time as minutes:seconds:hundredths, plain numbers; whole hours are dropped
    // (83 450 ms reads "1:23:45", 3 723 040 ms "2:3:4").
    static std::string formatTime(int millisec);

    Frost::StaticText& titleText() { return titleText_; }
    Frost::StaticText* updateText1() const { return updateText1_.get(); }
    Frost::StaticText* updateText2() const { return updateText2_.get(); }
    // Null before build.
    Frost::ListControl* list() const { return pList_; }

  private:
    Frost::StaticText titleText_;
    std::unique_ptr<Frost::StaticText> updateText1_;
    std::unique_ptr<Frost::StaticText> updateText2_;
    std::unique_ptr<Frost::Panel> pPanel_;
    Frost::ComplexGridLayouter* pLayouter_ = nullptr; // owned by the panel
    Frost::ListControl* pList_ = nullptr;             // owned by this window
    std::unique_ptr<Frost::ListControl> listOwner_;
    std::string courseName_;
    bool registered_ = false;
};
