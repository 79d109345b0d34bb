/*
 * Shows one text in a box whose width follows the length of the text.
 */
#include "ui/hud/InfoTextHUD.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/StaticText.h"

void InfoTextHUD::build()
{
    buildLayout(kBuildWidth);
}

float InfoTextHUD::setText(const std::string& text)
{
    if (!pProduct_)
        return 0.0f; // not built
    pProduct_->pText0_->setText(GlobalMessageDatabase::toUnicode(text));
    // Counts the stored bytes after conversion, not the characters of the argument.
    const float width = kPixelsPerByte * static_cast<float>(pProduct_->pText0_->text().size());
    pProduct_->setWidth(width);
    // Centring reads the window's size, so this must come after setWidth.
    setVerticalPosition(kVerticalPosition);
    return width;
}
