// Joins the end-of-run statistics, the pick-up question and the one-line information to the
// free-ride states' end-of-run seam.
#include "ScreenHookSupport.h"
#include "game/FreeRideEndScreens.h"
#include "game/GameScreenHooks.h"
#include "ui/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/screens/EndOfRunScreens.h"

namespace {

using screenhooks::on;

// Translates the states' calls into calls on three HUD screens. It holds no data of its own: each
// method names the HUDManager getter of its screen, and the screen is looked up again at each
// call.
struct EndOfRun : EndOfRunScreens {
    void setHeadline(const std::string& text) override
    {
        on(&HUDManager::getFreerideStats_EndOfRunHUD, [&](FreerideStats_EndOfRunHUD& s) { s.setHeadline(text); });
    }
    void setLine(int line, const std::string& text) override
    {
        using Setter = void (FreerideStats_EndOfRunHUD::*)(const std::string&);
        // The screen has a setter per line instead of an index, so this table maps line numbers to
        // setters.
        static const Setter setters[] = {&FreerideStats_EndOfRunHUD::setLine1, &FreerideStats_EndOfRunHUD::setLine2,
                                         &FreerideStats_EndOfRunHUD::setLine3, &FreerideStats_EndOfRunHUD::setLine4};
        // Lines count from 1. Any other number is dropped here, before it could index past the
        // table.
        if (line < 1 || line > 4)
            return;
        on(&HUDManager::getFreerideStats_EndOfRunHUD,
           [&](FreerideStats_EndOfRunHUD& s) { (s.*setters[line - 1])(text); });
    }
    void setSubmitEnabled(bool enabled) override
    {
        // The screen's setter is given 1 or 0 in place of the bool.
        on(&HUDManager::getFreerideStats_EndOfRunHUD,
           [&](FreerideStats_EndOfRunHUD& s) { s.setSubmitEnabled(enabled ? 1 : 0); });
    }
    void showStatistics() override
    {
        on(&HUDManager::getFreerideStats_EndOfRunHUD, [](FreerideStats_EndOfRunHUD& s) { s.show(); });
    }
    void hideStatistics() override
    {
        on(&HUDManager::getFreerideStats_EndOfRunHUD, [](FreerideStats_EndOfRunHUD& s) { s.hide(); });
    }
    void showPickupQuestion() override
    {
        on(&HUDManager::getHeliPickupHUD, [](HeliPickupHUD& s) { s.show(); });
    }
    void hidePickupQuestion() override
    {
        on(&HUDManager::getHeliPickupHUD, [](HeliPickupHUD& s) { s.hide(); });
    }
    void showInfoLine(const std::string& text, float at) override
    {
        // Text and position are set before show(), so the line does not come up with the previous
        // message or at the old height.
        on(&HUDManager::getInfo1LinerHUD, [&](Info1LinerHUD& s) {
            s.setText(text);
            s.setVerticalPosition(at);
            s.show();
        });
    }
    void hideInfoLine() override
    {
        on(&HUDManager::getInfo1LinerHUD, [](Info1LinerHUD& s) { s.hide(); });
    }
};

} // namespace

void installEndOfRunScreenHooks()
{
    // Static because the seam receives a pointer, which has to stay valid after this function
    // returns.
    static EndOfRun screens;
    setEndOfRunScreens(&screens);
}
