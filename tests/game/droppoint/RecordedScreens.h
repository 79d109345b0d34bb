/*
 * Each struct overrides a screen interface and writes what it is told into public fields, so a
 * test drives the states and then reads the fields directly. Setters keep just the latest value,
 * counters only grow, and a visible flag follows the last call that showed or hid the screen.
 * Nothing resets itself: assigning a newly constructed object restores the initial values while
 * pointers already handed out stay valid.
 */
#pragma once
// Recording stand-ins for the screens the drop-point states drive: every call counted or kept.

#include "game/DropPointScreens.h"
#include "mesh/MeshConfigObject.h"

#include <string>

namespace qbtest {

struct Panel : DroppointPanelScreen {
    void setLine1(const std::string& t) override { title = t; }
    void setLine2(const std::string& t) override { second = t; }
    void setLine3(const std::string& t) override { third = t; }
    void show() override
    {
        // Counted even when already visible: two shows in a row give 2 with visible still true.
        ++shows;
        visible = true;
    }
    void setInfoLine1(const std::string& t) override { line1 = t; }
    void setInfoLine2(const std::string& t) override { line2 = t; }
    void setInfoLine3(const std::string& t) override { line3 = t; }
    // The info calls leave visible alone, which follows show and hide only.
    void showInfo() override { ++infoShows; }
    void hideInfo() override { ++infoHides; }
    void hide() override
    {
        ++hides;
        visible = false;
    }
    // line1 to line3 hold the setInfoLine texts; the setLine texts go to title, second and third.
    std::string line1, line2, line3, title, second, third;
    int infoShows = 0, infoHides = 0, hides = 0, shows = 0;
    bool visible = false;
};

struct TimeWindow : TimeWindowScreen {
    bool isVisible() const override { return visible; }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    void refresh() override { ++refreshes; }
    bool visible = false;
    int refreshes = 0;
};

struct TimeLine : TimeLineScreen {
    void hide() override { ++hides; }
    int hides = 0;
};

struct Report : ProgressReportScreen {
    void setButtonMode(bool go) override { letsGo = go; }
    void updateReport(const MeshConfigObject& rider) override { riderName = rider.GetName(); }
    void show() override { ++shows; }
    // Leaves no trace, so shows == 1 means shown once, not still up.
    void hide() override {}
    void showButton() override {}
    void hideButton() override {}
    bool letsGo = false;
    std::string riderName;
    int shows = 0;
};

struct FlyTo : FlyToQuestionScreen {
    void setInfo(const std::string& terrain, const std::string& gpsText) override
    {
        terrainType = terrain;
        gps = gpsText;
    }
    void show() override
    {
        ++shows;
        visible = true;
    }
    void hide() override
    {
        ++hides;
        visible = false;
    }
    std::string terrainType, gps;
    int hides = 0, shows = 0;
    bool visible = false;
};

struct OneLiner : OneLinerScreen {
    void setText(const std::string& t) override { text = t; }
    void setVerticalPosition(float f) override { position = f; }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    std::string text;
    // Negative until set, so an untouched position differs from one like 0.3.
    float position = -1.0f;
    bool visible = false;
};

struct Browser : ChallengeBrowserScreen {
    void refresh() override { ++refreshes; }
    void show() override
    {
        ++shows;
        visible = true;
    }
    void hideAll() override { visible = false; }
    void relayout() override { ++relayouts; }
    // Counted, unlike hideAll, so a test can tell leaving from mere hiding.
    void leave() override
    {
        ++leaves;
        visible = false;
    }
    void shutDown() override {}
    int refreshes = 0, shows = 0, relayouts = 0, leaves = 0;
    bool visible = false;
};

} // namespace qbtest
