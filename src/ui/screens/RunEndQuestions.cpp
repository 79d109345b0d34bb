/*
 * Builds the windows that interrupt a run: the game-over choice, the notice of a newly unlocked
 * song, the notice that everything is unlocked, and the question whether to enter the basecamp.
 * The first three fill a ready-made product, while the last one is a frame window that lays out
 * its own panel. Each build() writes the texts, connects the buttons and places the window. The
 * game-over and song handlers post a message and leave the change itself to its receiver, while
 * the end-game handler queues a state change. For a song, setSong() has to fill the window before
 * show() brings it up.
 */
#include "ui/screens/RunEndQuestions.h"

#include "services/SetupData.h"
#include "ui/hud/HudButton.h"
#include "ui/screens/RideScreenSupport.h"
#include "ui/screens/ScreenMessages.h"

#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

using namespace Frost;
using namespace ridescreens;

namespace {

// One unlocked song: its artist, title, four lines about the artist and the artist's address.
struct BonusSong {
    // The pointers refer to string literals, which exist for the whole run of the program, so
    // nothing has to be copied or freed.
    const char* artist;
    const char* title;
    // One entry for each of the four text fields that setSong() fills from it; a longer text needs
    // another field there as well.
    const char* about[4];
    const char* web;
};

// The seven songs after the two themes of the built-in playlist, in unlocking order.
const BonusSong kBonusSongs[BonusSongHUD::kSongCount] = {
    {"The Glacier Drifters",
     "Powder Morning",
     {"Four friends from a valley without a lift,", "they recorded their first tape in a snow cave.",
      "Their songs are about early starts", "and the first line in fresh snow."},
     "example.org/glacierdrifters"},
    {"Mira Falkental",
     "Cornice Drop",
     {"A songwriter who spends her winters", "working on a mountain hut.", "She writes on an old accordion",
      "and records everything in one take."},
     "example.org/mirafalkental"},
    {"Low Pressure System",
     "Tree Run Shuffle",
     {"A duo of a drummer and a synthesizer,", "named after the weather they like best.", "They play in ski basements",
      "from the first snow to the last."},
     "example.org/lowpressuresystem"},
    {"The Glacier Drifters",
     "Spin to Win",
     {"Their second record was made", "during a week of storm at the pass.", "Nobody could leave, so everybody",
      "played along: the whole hut sings on it."},
     "example.org/glacierdrifters"},
    {"Kasimir and the Moraines",
     "Helicopter Skies",
     {"A brass band that got lost", "on its way to a village festival", "and decided to stay on the glacier.",
      "They never play below 2000 metres."},
     "example.org/moraines"},
    {"The Firn Lines",
     "Bluebird Day",
     {"Three guides who play guitar", "when the avalanche risk keeps them in.", "Every song is named after",
      "a day on which they could finally go out."},
     "example.org/firnlines"},
    {"Low Pressure System",
     "Last Lift Home",
     {"A duo of a drummer and a synthesizer,", "named after the weather they like best.", "They play in ski basements",
      "from the first snow to the last."},
     "example.org/lowpressuresystem"},
};

// The modal window of the window manager, then shown.
void showModal(GuiProduct* product)
{
    // The product is null until build() has run, and showing the window is then silently skipped.
    if (!product)
        return;
    // The window is made modal before it becomes visible, so it is already the modal one when it
    // appears.
    WindowManager::instance()->modalWindow = product->window();
    product->window()->show();
}

} // namespace

// ---- GameOverHUD

void GameOverHUD::build()
{
    // makeProduct() gives the object whose windows and texts are then created by p.build(). The
    // text and button pointers are used only after that call.
    IngameCtrlHUD1H3T2B& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    setScreenText(p.pText0_, "Game Over");
    setScreenText(p.pText1_, "You've bailed to hard...");
    setScreenText(p.pText2_, "Ride safer and");
    setScreenText(p.pText3_, "wear Protective Gear");
    p.pButton0_->setText(screenText("Restart Run"));
    p.pButton1_->setText(screenText("Look for another drop zone"));
    // The two answers are separate signals with separate handlers, so neither handler has to find
    // out which button was pressed.
    p.pButton0_->pressedOnce.connect(this, &GameOverHUD::onRestartRun);
    p.pButton1_->pressedOnce.connect(this, &GameOverHUD::onLookForDropZone);
    placeAboveBottom(p, 150.0f);
}

void GameOverHUD::onRestartRun()
{
    // Only a message is posted here. The window is not hidden by this handler.
    post<MsgSDP_FreerideRestartRun>();
}

void GameOverHUD::onLookForDropZone()
{
    post<MsgSDP_FreerideCallForPickup>();
}

// ---- BonusSongHUD

void BonusSongHUD::build()
{
    IngameCtrlHUDBonusSong& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    p.pButton0_->setText(screenText("Continue game"));
    p.pButton0_->pressedOnce.connect(this, &BonusSongHUD::onContinue);
    // The second argument is the top edge. Taking the window's height off as well keeps the bottom
    // edge 150 pixels above the end of the screen: 768 - 150 - 200 = 418 for a window 200 high.
    // The height is known only after p.build().
    centreOnSetupScreen(p, static_cast<float>(theSetupData().screenHeight) - 150.0f - p.window()->size().y);
}

void BonusSongHUD::setSong(int index)
{
    // A call before build(), or an index outside 0 to kSongCount - 1, changes nothing, so the
    // previous song's texts stay in the window.
    if (!pProduct_ || index < 0 || index >= kSongCount)
        return;
    // The table has exactly kSongCount places. Raising the constant without adding a song would
    // compile and leave null pointers in the new place, and a null pointer cannot be made into a
    // string below.
    const BonusSong& song = kBonusSongs[index];
    IngameCtrlHUDBonusSong& p = *pProduct_;
    // The index counts from zero and the text from one, so index 2 reads "(3/7)". The total is
    // written out in the string and does not come from kSongCount.
    setScreenText(p.pText0_, "You unlocked a new song (" + std::to_string(index + 1) + "/7)");
    // The literal is made a std::string first because two character pointers cannot be joined with
    // a plus sign.
    setScreenText(p.pText1_, std::string("Artist: ") + song.artist);
    setScreenText(p.pText2_, std::string("Song: ") + song.title);
    // Gathers the four separately named fields so that the loop can pair each with the line of the
    // same index.
    StaticText* const about[4] = {p.pText3_, p.pText4_, p.pText5_, p.pText6_};
    for (int i = 0; i < 4; ++i)
        setScreenText(about[i], song.about[i]);
    setScreenText(p.pText7_, std::string("more info at ") + song.web);
    setScreenText(p.pText8_, "support independent artists!");
}

void BonusSongHUD::show()
{
    // Shows whatever setSong() wrote last; the song is not chosen here.
    showModal(pProduct_.get());
}

void BonusSongHUD::onContinue()
{
    post<MsgSDP_FreerideContinueRun>();
}

// ---- EndGameHUD

void EndGameHUD::build()
{
    IngameCtrlHUDEndGame& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    setScreenText(p.pText0_, "Congratulations");
    setScreenText(p.pText1_, "The whole mountain is unlocked now");
    setScreenText(p.pText2_, "Try to find all hidden gear & impact protection");
    setScreenText(p.pText3_, "Use the multiplayer feature to challenge your friends");
    setScreenText(p.pText4_, "");
    setScreenText(p.pText5_, "Visit example.org/quelbyrider");
    setScreenText(p.pText6_, "");
    p.pButton0_->setText(screenText("Continue game"));
    p.pButton0_->pressedOnce.connect(this, &EndGameHUD::onContinue);
    // Centred vertically: half the window's height is taken off half the screen's, so a window 300
    // high on 768 starts at 384 - 150 = 234.
    centreOnSetupScreen(p, 0.5f * static_cast<float>(theSetupData().screenHeight) - 0.5f * p.window()->size().y);
}

void EndGameHUD::show()
{
    showModal(pProduct_.get());
}

void EndGameHUD::onContinue()
{
    // Unlike the song window's button of the same caption, this one leaves for the main menu state
    // and posts no message.
    queueStateChange("MainMenu");
}

// ---- BaseTriggeredHUD

BaseTriggeredHUD::BaseTriggeredHUD()
    : FrameWindow(Rectangle(300, 0, 600, 280), nullptr, ""),
      text_(std::make_unique<StaticText>(nullptr, screenText("Enter Basecamp aka Mainmenu?"))),
      yes_(std::make_unique<HudButton>(screenText("[ Yes ]"))), no_(std::make_unique<HudButton>(screenText("[ No ]")))
{
}

// The frame leaves the window manager and lets go of its panel before the panel is destroyed, so
// neither is left with a pointer to it. The text and the buttons are members and are destroyed
// after this body, so they still exist while the panel goes.
BaseTriggeredHUD::~BaseTriggeredHUD()
{
    WindowManager::instance()->removeWindow(this);
    setClientWindow(nullptr);
    panel_.reset();
}

void BaseTriggeredHUD::build()
{
    loadLook(kMenuSkin, "framelesswindow");
    panel_ = std::make_unique<Panel>(Rectangle(0, 0, 300, 400), this, "");
    panel_->loadLook(kHudSkin, "panel_grey");
    const Vector2 screen = screenSize();
    // Replaces the rectangle given in the constructor. The 240 below is half of this width and has
    // to change with it.
    setSize(Vector2(480, 230));
    // The top edge is 300 above the end of the screen and the window is 230 high, which leaves 70
    // pixels free beneath it.
    setPosition(Vector2(0.5f * screen.x - 240.0f, screen.y - 300.0f));
    // One column over the full width and seven rows, which add up to 225 of the 230 pixels. Only
    // the first three rows receive a cell.
    ComplexGridLayouter& grid = giveGrid(*panel_, {480}, {35, 30, 30, 30, 30, 30, 40});
    yes_->pressedOnce.connect(this, &BaseTriggeredHUD::onYes);
    no_->pressedOnce.connect(this, &BaseTriggeredHUD::onNo);
    text_->loadLook(kHudElements, "text_status_large");
    yes_->loadLook(kSdpSkin, "button_small");
    no_->loadLook(kSdpSkin, "button_small");
    addCell(*panel_, *text_, 0, 0);
    addCell(*panel_, *yes_, 0, 1);
    addCell(*panel_, *no_, 0, 2);
    // Comes last because the layout has to see the cells added above.
    putOnScreen(*this, *panel_, grid);
}
