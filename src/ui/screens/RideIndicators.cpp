/*
 * Builds the small displays seen during a ride: speed, the bail hint, centred lines, the impact
 * meter and edge pressure. Each build() creates the product and gives it its first texts and
 * place; the setters do nothing while there is no product. Displays whose text changes are resized
 * and centred again with each new text.
 */
#include "ui/screens/RideIndicators.h"

#include "ui/screens/RideScreenSupport.h"

#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace ridescreens;

namespace {

// Empty until the ride writes the line: a stand-in text would show if it were shown first.
const char* const kIndicatorPlaceholder = "";

} // namespace

void SpeedHUD::build()
{
    IngameInfoHUD3T& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth, IngameInfoHUD3T::kAlignRight);
    p.pText0_->setText(screenText("Speed"));
    p.pText2_->setText(screenText("Avalanche Risk: 1/5"));
    const Vector2 screen = screenSize();
    // Bottom right corner: the x comes from the build width, the y from the height the window got.
    p.window()->setPosition(Vector2(screen.x - kBuildWidth, screen.y - p.window()->size().y));
}

void SpeedHUD::setSpeedText(const std::string& text)
{
    if (pProduct_)
        pProduct_->pText1_->setText(screenText(text));
}

void OnBailHUD::build()
{
    IngameInfoHUD1T& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    p.pText0_->setText(screenText("Bailing... Press SPACE to recover"));
    // 12 pixels per byte: the 33 characters give 396 pixels if each is stored as one byte.
    sizeAndCentre(p, p.pText0_->text(), 12.0f, 0.8f);
}

void CentredLineHUD::build()
{
    IngameInfoHUD1T& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    p.pText0_->setText(screenText(kIndicatorPlaceholder));
    p.window()->setPosition(Vector2(0, 0));
}

void CentredLineHUD::setText(const std::string& text)
{
    if (!pProduct_)
        return;
    pProduct_->pText0_->setText(screenText(text));
    // Measures the text as stored, since screenText() may change its length in bytes.
    sizeAndCentre(*pProduct_, pProduct_->pText0_->text(), pixelsPerByte_, heightFraction_);
}

void ImpactMeterHUD::build()
{
    ProgressBarHUD1T& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    p.pText0_->setText(screenText(kIndicatorPlaceholder));
    p.window()->setPosition(Vector2(0, 0));
}

void ImpactMeterHUD::setText(const std::string& caption, const std::string& note)
{
    if (!pProduct_)
        return;
    pProduct_->pText0_->setText(screenText(caption));
    pProduct_->pText1_->setText(screenText(note));
    // The caption alone sets the width; the note has to fit into it.
    sizeAndCentre(*pProduct_, pProduct_->pText0_->text(), kPixelsPerByte, kHeightFraction);
}

void ImpactMeterHUD::setValue(int percentage)
{
    // Stored without clamping, so the caller keeps it within the bar's range.
    if (pProduct_)
        pProduct_->pProgressBar_->value = static_cast<float>(percentage);
}

void EdgePressureHUD::build()
{
    ProgressBarHUD1Tb& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    p.pText0_->setText(screenText("Edge Pressure"));
    p.window()->setPosition(Vector2(0, 0));
    // Needed just once, as setValue() does not change the size.
    centreAt(p, kHeightFraction * screenSize().y);
}

void EdgePressureHUD::setValue(int percentage)
{
    if (pProduct_)
        pProduct_->pProgressBar_->value = static_cast<float>(percentage);
}
