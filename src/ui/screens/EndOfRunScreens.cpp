/*
 * Builds the panels a freeride run can stop at: the run's statistics, the out-of-speed choice, the
 * arrival at basecamp and a found bonus. Each build() makes its product, captions the buttons,
 * connects them to handlers and places the panel above the bottom of the screen. The handlers only
 * post messages, so the run itself is continued, restarted or left elsewhere. Calls that change a
 * built panel do nothing while there is no product, so they belong after build().
 */
#include "ui/screens/EndOfRunScreens.h"

#include "ui/hud/HudButton.h"
#include "ui/screens/RideScreenSupport.h"
#include "ui/screens/ScreenMessages.h"

#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace ridescreens;

// ---- FreerideStats_EndOfRunHUD

void FreerideStats_EndOfRunHUD::build()
{
    // Only the button gets its caption here. The headline and the four lines are left to the
    // setters, which have to run after this.
    IngameCtrlHUD1H4T1B& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    setScreenText(p.pButton0_, "Submit to server ?");
    p.pButton0_->pressedOnce.connect(this, &FreerideStats_EndOfRunHUD::onSubmit);
    placeAboveBottom(p, 180.0f);
}

void FreerideStats_EndOfRunHUD::setHeadline(const std::string& text)
{
    if (pProduct_)
        setScreenText(pProduct_->pText0_, text);
}

void FreerideStats_EndOfRunHUD::setLine1(const std::string& text)
{
    if (pProduct_)
        setScreenText(pProduct_->pText1_, text);
}

void FreerideStats_EndOfRunHUD::setLine2(const std::string& text)
{
    if (pProduct_)
        setScreenText(pProduct_->pText2_, text);
}

void FreerideStats_EndOfRunHUD::setLine3(const std::string& text)
{
    if (pProduct_)
        setScreenText(pProduct_->pText3_, text);
}

void FreerideStats_EndOfRunHUD::setLine4(const std::string& text)
{
    if (pProduct_)
        setScreenText(pProduct_->pText4_, text);
}

// Not a plain boolean: 0 disables, 1 enables, and any other value, such as 2, leaves the button as
// it was.
void FreerideStats_EndOfRunHUD::setSubmitEnabled(unsigned char flag)
{
    if (!pProduct_)
        return;
    if (flag == 0)
        pProduct_->pButton0_->disable();
    else if (flag == 1)
        pProduct_->pButton0_->enable();
}

void FreerideStats_EndOfRunHUD::onSubmit()
{
    // Without a message queue the press is dropped and no submission is requested.
    if (messageQueue())
        post<MsgFR_FreerideSubmitRun>();
}

// ---- HeliPickupHUD

void HeliPickupHUD::build()
{
    IngameCtrlHUD1H1T3B& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    setScreenText(p.pText0_, "Freeride Run Over");
    setScreenText(p.pText1_, "You've run out of speed...");
    setScreenText(p.pButton0_, "Continue Run");
    setScreenText(p.pButton1_, "Restart Run");
    setScreenText(p.pButton2_, "Look for another drop zone");
    // The handlers follow the order of the captions above: continue, restart, another drop zone. A
    // caption and its connection must be moved together.
    p.pButton0_->pressedOnce.connect(this, &HeliPickupHUD::onContinue);
    p.pButton1_->pressedOnce.connect(this, &HeliPickupHUD::onRestart);
    p.pButton2_->pressedOnce.connect(this, &HeliPickupHUD::onPickup);
    placeAboveBottom(p, 25.0f);
}

void HeliPickupHUD::onContinue()
{
    post<MsgSDP_FreerideContinueRun>();
}

void HeliPickupHUD::onRestart()
{
    post<MsgSDP_FreerideRestartRun>();
}

void HeliPickupHUD::onPickup()
{
    post<MsgSDP_FreerideCallForPickup>();
}

// ---- HeliBaseEnteredHUD

void HeliBaseEnteredHUD::build()
{
    // The same product type as in HeliPickupHUD, but the buttons mean different things: button 0
    // restarts here, where it continues there. Button numbers therefore can't be carried over from
    // one screen to the other.
    IngameCtrlHUD1H1T3B& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    setScreenText(p.pText0_, "Arrived at basecamp");
    setScreenText(p.pText1_, "Note: here you can change your rider config");
    setScreenText(p.pButton0_, "Restart run");
    setScreenText(p.pButton1_, "Look for another drop zone");
    setScreenText(p.pButton2_, "Enter basecamp");
    p.pButton0_->pressedOnce.connect(this, &HeliBaseEnteredHUD::onRestart);
    p.pButton1_->pressedOnce.connect(this, &HeliBaseEnteredHUD::onPickup);
    p.pButton2_->pressedOnce.connect(this, &HeliBaseEnteredHUD::onEnterBase);
    placeAboveBottom(p, 150.0f);
}

// Touches only the third button, so restarting and looking for another drop zone stay as they are.
// The state is not stored: a call before build() has no effect on the button built later.
void HeliBaseEnteredHUD::enableEnterBase()
{
    if (pProduct_)
        pProduct_->pButton2_->enable();
}

void HeliBaseEnteredHUD::disableEnterBase()
{
    if (pProduct_)
        pProduct_->pButton2_->disable();
}

// Posts the same message as the restart button of HeliPickupHUD, so the receiver can't tell from
// its type which panel was used.
void HeliBaseEnteredHUD::onRestart()
{
    post<MsgSDP_FreerideRestartRun>();
}

void HeliBaseEnteredHUD::onPickup()
{
    post<MsgSDP_FreerideCallForPickup>();
}

void HeliBaseEnteredHUD::onEnterBase()
{
    post<MsgSDP_FreerideEnterHeliBase>();
}

// ---- BonusAssetFoundHUD

void BonusAssetFoundHUD::build()
{
    // Only the buttons are filled in here; the headline and the three lines come from setTexts,
    // which needs the product made by this call.
    IngameCtrlHUD1H3T2B& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    setScreenText(p.pButton0_, "Continue Run");
    setScreenText(p.pButton1_, "Look for another drop zone");
    p.pButton0_->pressedOnce.connect(this, &BonusAssetFoundHUD::onContinue);
    p.pButton1_->pressedOnce.connect(this, &BonusAssetFoundHUD::onPickup);
    placeAboveBottom(p, 150.0f);
}

// Replaces the headline and all three lines together, so a caller must pass every text again even
// when just one has changed.
void BonusAssetFoundHUD::setTexts(const std::string& headline, const std::string& line1, const std::string& line2,
                                  const std::string& line3)
{
    if (!pProduct_)
        return;
    setScreenText(pProduct_->pText0_, headline);
    setScreenText(pProduct_->pText1_, line1);
    setScreenText(pProduct_->pText2_, line2);
    setScreenText(pProduct_->pText3_, line3);
}

void BonusAssetFoundHUD::onContinue()
{
    post<MsgSDP_FreerideContinueRun>();
}

// Shares its message with the pickup buttons of HeliPickupHUD and HeliBaseEnteredHUD: a change to
// what that message does reaches all three panels.
void BonusAssetFoundHUD::onPickup()
{
    post<MsgSDP_FreerideCallForPickup>();
}
