/*
 * Builds the three-line panels shown during a freeride run and sets them in the corners of the
 * screen. The build() methods go through buildPanel, then place the window, using its finished
 * size where it must meet the right or bottom edge.
 */
#include "ui/screens/FreerideRunPanels.h"

#include "ui/screens/RideScreenSupport.h"

#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace ridescreens;

void FreerideRunPanel::setVerticalPosition(float x, float y)
{
    (void)x; // the panels are always centred horizontally here
    if (pProduct_)
        centreAt(*pProduct_, y);
}

IngameInfoHUD3T& FreerideRunPanel::buildPanel(int align, const char* line0, const char* line1, const char* line2)
{
    IngameInfoHUD3T& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth, align);
    // A null text leaves its line as the product built it.
    StaticText* const lines[] = {p.pText0_, p.pText1_, p.pText2_};
    const char* const texts[] = {line0, line1, line2};
    for (int i = 0; i < 3; ++i)
        if (texts[i] && lines[i])
            lines[i]->setText(screenText(texts[i]));
    return p;
}

void FreerideRunPanel::setLine(int index, const std::string& text)
{
    if (!pProduct_)
        return;
    // The index goes straight into this array, so it must be 0, 1 or 2.
    StaticText* const lines[] = {pProduct_->pText0_, pProduct_->pText1_, pProduct_->pText2_};
    if (lines[index])
        lines[index]->setText(screenText(text));
}

void FreerideInfoHUD::build()
{
    IngameInfoHUD3T& p = buildPanel(IngameInfoHUD3T::kAlignLeft, "Freeride", nullptr, nullptr);
    p.window()->setPosition(Vector2(0, 0));
}

void FreerideChallengeHUD::build()
{
    IngameInfoHUD3T& p = buildPanel(IngameInfoHUD3T::kAlignRight, "Freeride", nullptr, nullptr);
    // Needs the built width: a panel 250 wide on a screen 1024 wide starts at 774.
    p.window()->setPosition(Vector2(screenSize().x - p.window()->size().x, 0));
}

void FreerideBonusHUD::build()
{
    IngameInfoHUD3T& p = buildPanel(IngameInfoHUD3T::kAlignLeft, "", "Q*U*E*L*B*Y", "Bonus found: 4/32");
    p.window()->setPosition(Vector2(0, screenSize().y - p.window()->size().y));
}
