/*
 * Shows the rider's progress as a report window with a single button. The texts put in by build()
 * are placeholders; updateReport() replaces them with numbers read from a rider's configuration,
 * so it has to run after build() and again whenever those numbers change. The other methods test
 * report_ first and do nothing while it is null. The button has two meanings, chosen by letsGo_:
 * it either posts a request to skip the helicopter lift-off or emits back.
 */
#include "ui/screens/Riderstats_overallHUD.h"

#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/hud/HudButton.h"
#include "ui/screens/ScreenMessages.h"
#include "ui/screens/ScreenSupport.h"
#include "utils/Milliseconds.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

#include <sstream>

using namespace Frost;
using screens::screenText;

namespace {

// Outfit categories of the report's sections.
constexpr int kGearCategories[] = {7, 5, 4, 3}; // glasses, jacket, pants, boots and gloves
// These sections are sums over their categories. A category moved from one array to the other
// changes both the open and the total count of both sections.
constexpr int kImpactCategories[] = {10, 9, 2}; // back bag, head, binding
constexpr int kBoardCategory = 1;

// Tolerates a null text, so a product that lacks one of its text fields loses that line and the
// rest of the report is still written.
void set(StaticText* text, const std::string& value)
{
    if (text)
        text->setText(screenText(value));
}

// A float as a stream writes it: whole numbers without a decimal point.
std::string floatText(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The number of bases comes from the loaded name table. Without a manager, or with an empty table,
// the built-in constant is used, so the report never shows a total of zero because nothing was
// loaded.
int helibaseCount()
{
    const MeshConfigManager* manager = MeshConfigManager::instance();
    if (!manager || manager->getBaseNames().empty())
        return Riderstats_overallHUD::kHelibaseCount;
    return static_cast<int>(manager->getBaseNames().size());
}

// Looks the base up by its key in the manager's table and falls back to the built-in name when
// there is no manager or no such key. The lookup uses find(), so an unknown base adds no entry.
std::string helibaseName(int base)
{
    if (const MeshConfigManager* manager = MeshConfigManager::instance()) {
        const auto found = manager->getBaseNames().find(base);
        if (found != manager->getBaseNames().end())
            return found->second;
    }
    return heliBaseName(base);
}

} // namespace

// The report exists only after build(), so a screen that was never built has nothing to shut down.
Riderstats_overallHUD::~Riderstats_overallHUD()
{
    if (report_)
        report_->shutDown();
}

void Riderstats_overallHUD::build()
{
    report_ = new RiderProgressHUD;
    report_->build(GuiProduct::kDefaultSkinFile, kWidth, false);
    report_->pButton0_->setText(screenText("Let's go"));
    report_->pButton0_->pressedOnce.connect(this, &Riderstats_overallHUD::onButton);
    const Vector2 screen = screens::screenSize();
    const Vector2 size = report_->window()->size();
    // The position is the top left corner, so half the window is taken off half the screen: a
    // window 400 wide on a screen 1024 wide starts at 512 - 200 = 312. The size is read after the
    // product's build().
    report_->window()->setPosition(Vector2(0.5f * screen.x - 0.5f * size.x, 0.5f * screen.y - 0.5f * size.y));
    set(report_->pText1_, "Helibases 1/3");
    set(report_->pText3_, "Boards 1/3");
    set(report_->pText5_, "Impact Protection 1/3");
    set(report_->pText7_, "Riding Gear 1/3");
    set(report_->pText9_, "Bonus Icons");
    set(report_->pText11_, "Current Rider Stats");
}

void Riderstats_overallHUD::show()
{
    if (!report_)
        return;
    report_->window()->show();
    // Makes the report the window manager's modal window each time it is shown.
    WindowManager::instance()->modalWindow = report_->window();
}

void Riderstats_overallHUD::hide()
{
    if (report_)
        report_->window()->hide();
}

void Riderstats_overallHUD::hideButton()
{
    if (report_)
        report_->pButton0_->hide();
}

void Riderstats_overallHUD::showButton()
{
    if (report_)
        report_->pButton0_->show();
}

// Sets the meaning of the next press and the caption together. The mode is stored even before
// build(), but the caption is then not written.
void Riderstats_overallHUD::setButtonMode(bool letsGo)
{
    letsGo_ = letsGo;
    if (report_)
        report_->pButton0_->setText(screenText(letsGo ? "LET'S GO" : "Back"));
}

void Riderstats_overallHUD::updateReport(const MeshConfigObject* config)
{
    if (!config)
        return;
    // The configuration is remembered even when the window does not exist yet. A null
    // configuration returns earlier and leaves both the remembered one and the texts as they were.
    config_ = config;
    if (!report_)
        return; // not built: the texts come with the next report
    const MeshConfigObject& c = *config;

    int gearsTotal = 0, gearsOpen = 0;
    for (int category : kGearCategories) {
        gearsTotal += c.GetNumAvailable(category);
        gearsOpen += c.GetUnlockRange(category);
    }
    // Summed as integers and turned into floats afterwards, for floatText() and the comparison
    // that picks the goal line.
    int impactTotalSum = 0, impactOpenSum = 0;
    for (int category : kImpactCategories) {
        impactTotalSum += c.GetNumAvailable(category);
        impactOpenSum += c.GetUnlockRange(category);
    }
    const float impactTotal = static_cast<float>(impactTotalSum);
    const float impactOpen = static_cast<float>(impactOpenSum);
    const int boardsTotal = c.GetNumAvailable(kBoardCategory);
    // The board and base ranges are the index of the last open item, so one is added to get a
    // count: range 0 reads as one open board. The song range is used as a count without this step.
    const int boardsOpen = c.GetBoardRange() + 1;
    const int basesOpen = c.GetHelibaseRange() + 1;
    const int basesTotal = helibaseCount();
    const int songsOpen = c.GetSongRange();
    const int heightMeters = c.GetTotalHightmeters();
    const int score = c.GetFreestyleScore();
    const int bonus = c.GetGlobalBonus();
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    // Splits the playing time for the last line: 3,725,000 ms gives 1 h 2 m 5 s. The hundredths
    // are required by the call but not shown.
    splitMilliseconds(static_cast<unsigned int>(c.GetTotalTimePlayed()), hours, minutes, seconds, hundredths);

    // With bases numbered from zero, the count of open bases is also the number of the next one:
    // with bases 0 and 1 open, basesOpen is 2 and base 2 is the goal. The same number fetches its
    // name below.
    const int baseNeed = helibaseHeightMeters(basesOpen);
    // Height meters still missing, never below zero: a need of 5000 with 4200 ridden leaves 800,
    // and 5300 ridden leaves 0.
    const int baseRest = baseNeed >= heightMeters ? baseNeed - heightMeters : 0;
    const std::string baseGoal =
        "Goal: " + toString(baseRest) + " height meters to gain access to next basecamp: " + helibaseName(basesOpen);
    // Once the score is past the next board the rest reads -1, as the game has always shown it.
    const int boardNeed = boardUnlockScore(c.GetBoardRange() + 1);
    // A boardNeed of -1 is passed on as -1 instead of being used in the subtraction.
    const int boardRest = boardNeed != -1 && boardNeed >= score ? boardNeed - score : -1;
    const std::string boardGoal = "Goal: " + toString(boardRest) + " free style scores to unlock next board  ";
    const int songNeed = songUnlockBonus(songsOpen + 1);
    // A need of 30 with 12 icons leaves 18. With 30 icons or more the rest is 0, which selects the
    // "New song unlocked!" text. A need of -1 is kept apart from that zero.
    const int songRest = songNeed == -1 ? -1 : (songNeed >= bonus ? songNeed - bonus : 0);
    const std::string songGoal =
        songRest != 0 ? "Goal: " + toString(songRest) + " bonus icons to unlock next song" : "New song unlocked!";

    RiderProgressHUD& r = *report_;
    set(r.pText0_, "Game Progress Report");
    set(r.pText1_, "Helibases: " + toString(basesOpen) + "/" + toString(basesTotal));
    set(r.pText2_, basesOpen < basesTotal ? baseGoal : " Cool Man ... You unlocked all Helibases");
    set(r.pText3_, "Boards: " + toString(boardsOpen) + "/" + toString(boardsTotal));
    set(r.pText4_, boardsOpen < boardsTotal ? boardGoal : " Gratulations, You have all Boards Now");
    set(r.pText5_, "Impact Protection: " + floatText(impactOpen) + "/" + floatText(impactTotal));
    set(r.pText6_, impactTotal > impactOpen ? "Goal: Look around the mountain to collect more impacts"
                                            : " Gratulations, You have reached full protection ");
    set(r.pText7_, "Riding Gears: " + toString(gearsOpen) + "/" + toString(gearsTotal));
    set(r.pText8_, gearsOpen < gearsTotal ? "Goal: Look around the mountain to collect more gears"
                                          : " Gratulations, You have all riding gears");
    set(r.pText9_, "Songs: " + toString(songsOpen) + "/" + toString(kSongCount));
    set(r.pText10_, songsOpen <= kSongCount - 1 ? songGoal : " Gratulations, you played all songs ");
    set(r.pText11_, "Current Rider Stats:");
    set(r.pText12_, toString(heightMeters) + " Height Meters");
    set(r.pText13_, toString(score) + " Free Style Score");
    set(r.pText14_,
        toString(hours) + " h " + toString(minutes) + " m " + toString(seconds) + " s " + " Total Time Played");
    set(r.pText15_, toString(bonus) + " Bonus Symbols ");
}

void Riderstats_overallHUD::onButton()
{
    // The first press in this mode posts the skip message and clears the flag, so a second press
    // emits back unless setButtonMode() has set the mode again.
    if (letsGo_) {
        screens::post(new MsgSDP_SkipHeliLiftOff);
        letsGo_ = false; // the caption stays "LET'S GO"
        return;
    }
    back.emit();
}
