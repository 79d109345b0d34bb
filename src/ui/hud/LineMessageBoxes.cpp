#include "ui/hud/LineMessageBoxes.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/TextDesc.h"
#include "frostgui/core/WindowManager.h"

#include <type_traits>

using namespace Frost;

namespace {

// Empty until the owner writes its line: a stand-in text would show if the box were shown first.
const char* const kPlaceholder = "";

std::string bytePairs(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

// The width a static text's window needs to draw its text on one line: the text in its font, one
// pixel each side of the window, the text's margins, and one pixel more (a text exactly as wide as
// its room wraps).
float lineWidthNeeded(const StaticText& line)
{
    StaticTextDesc* look = line.look();
    TextDesc* text = look ? look->textDesc.get() : nullptr;
    if (!text)
        return 0.0f;
    text->text = line.text();
    return text->textSize().x + 2.0f + 2.0f * text->margin + 1.0f;
}

} // namespace

template <class Layout> LineMessageBox<Layout>::~LineMessageBox()
{
    if (pProduct_)
        pProduct_->shutDown();
}

template <class Layout> void LineMessageBox<Layout>::show()
{
    if (pProduct_)
        pProduct_->window()->show();
}

template <class Layout> void LineMessageBox<Layout>::hide()
{
    if (pProduct_)
        pProduct_->window()->hide();
}

template <class Layout> void LineMessageBox<Layout>::setVerticalPosition(float fraction)
{
    if (!pProduct_)
        return;
    const Vector2 screen = WindowManager::instance()->screenSize();
    const Vector2 box = pProduct_->window()->size();
    pProduct_->window()->setPosition(Vector2(screen.x * 0.5f - box.x * 0.5f, screen.y * fraction));
}

template <class Layout> void LineMessageBox<Layout>::buildLayout(float width, int align)
{
    pProduct_ = new Layout();
    if constexpr (std::is_same_v<Layout, IngameInfoHUD3T>)
        pProduct_->build(GuiProduct::kDefaultSkinFile, width, align);
    else
        pProduct_->build(GuiProduct::kDefaultSkinFile, width);
    pProduct_->pText0_->setText(bytePairs(kPlaceholder));
    pProduct_->window()->setPosition(Vector2(0, 0));
}

template class LineMessageBox<IngameInfoHUD1T>;
template class LineMessageBox<IngameInfoHUD2T>;
template class LineMessageBox<IngameInfoHUD3T>;

void Info1LinerHUD::build()
{
    buildLayout(kBuildWidth);
}

float Info1LinerHUD::setText(const std::string& text)
{
    if (!pProduct_)
        return 0.0f; // not built
    float width = kPixelsPerCharacter * static_cast<float>(text.size());
    pProduct_->setWidth(width);
    pProduct_->pText0_->setText(bytePairs(text));
    // Capitals and wide letters take more than 10 pixels in the line's font, and a line that does
    // not fit its text area (less a pixel each side and the text's margins, as it is drawn) wraps
    // below the box, out of sight: the box grows by what the area lacks. The area is the box less
    // the cell's margins and is 0 while the box is narrower than those, so a short text takes a
    // second step.
    for (int step = 0; step < 3 && !text.empty(); ++step) {
        const float lacking = lineWidthNeeded(*pProduct_->pText0_) - pProduct_->pText0_->size().x;
        if (lacking <= 0.0f)
            break;
        width += lacking;
        pProduct_->setWidth(width);
    }
    return width;
}

void Info2LinerHUD::build()
{
    buildLayout(kBuildWidth);
}

float Info2LinerHUD::setText(const std::string& line1, const std::string& line2)
{
    if (!pProduct_)
        return 0.0f; // not built
    const float width = line1.size() >= line2.size() ? kFirstLinePixels * static_cast<float>(line1.size())
                                                     : kSecondLinePixels * static_cast<float>(line2.size());
    pProduct_->setWidth(width);
    pProduct_->pText0_->setText(bytePairs(line1));
    pProduct_->pText1_->setText(bytePairs(line2));
    return width;
}

void Info3LinerHUD::build()
{
    buildLayout(kBuildWidth, IngameInfoHUD3T::kAlignRight);
}

float Info3LinerHUD::setText(const std::string& line1, const std::string& line2, const std::string& line3)
{
    if (!pProduct_)
        return 0.0f; // not built
    pProduct_->pText0_->setText(bytePairs(line1));
    pProduct_->pText1_->setText(bytePairs(line2));
    pProduct_->pText2_->setText(bytePairs(line3));
    // Measured on the stored byte-pair text: two bytes per character.
    const float width = kPixelsPerByte * static_cast<float>(pProduct_->pText0_->text().size());
    pProduct_->setWidth(width);
    return width;
}
