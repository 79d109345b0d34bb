/*
 * Holds the settings of a text look and draws text with a renderer obtained for its font file and
 * pixel height. Loading checks the height and then reloads the renderer; drawing and measuring use
 * whichever renderer is held. Without one, nothing is drawn and sizes are zero. A changed fileName
 * or pixelHeight takes effect only at reloadRenderer.
 */
#include "frostgui/core/TextDesc.h"

#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"
#include "frostgui/services/Font.h"
#include "utils/Log.h"

namespace Frost {

namespace {
const char* const kHorizontal[] = {"left", "hCenter", "right"};
const char* const kVertical[] = {"top", "vCenter", "bottom"};
} // namespace

const Core::EnumNames TextDesc::horizontalNames = Core::enumNames(kHorizontal);
const Core::EnumNames TextDesc::verticalNames = Core::enumNames(kVertical);

TextDesc::TextDesc() : fileName(WindowManager::defaultFontFile())
{
    reloadRenderer();
}

TextDesc::TextDesc(const std::string& aFileName, int aPixelHeight, float anXOffset, float aYOffset, float aMargin,
                   const Color& aColor)
    : fileName(aFileName), pixelHeight(aPixelHeight), xOffset(anXOffset), yOffset(aYOffset), margin(aMargin),
      color_(aColor)
{
    reloadRenderer();
}

TextDesc::~TextDesc()
{
    if (renderer)
        renderer->release();
}

// Runs before reloadRenderer, so the fallback is the last height that worked: reading 600 over a
// renderer made for 20 pixels gives 20.
void TextDesc::keepUsablePixelHeight()
{
    if (pixelHeight >= 1 && pixelHeight <= kMaxPixelHeight)
        return;
    const int kept = renderer ? rendererHeight_ : kDefaultPixelHeight;
    logMessage(LOG_WARNING, "GUI: a text look asks for font \"%s\" at %d pixels (1 to %d are usable); %d is used",
               fileName.c_str(), pixelHeight, kMaxPixelHeight, kept);
    pixelHeight = kept;
}

void TextDesc::reloadRenderer()
{
    if (renderer && fileName == rendererFile_ && pixelHeight == rendererHeight_)
        return;
    // The new renderer is taken before the old one is given back, so a font that fails keeps
    // the old one (and a reload of the same key never drops the glyph cache).
    TextRenderer* fresh = nullptr;
    try {
        fresh = Font::getTextRenderer(fileName, pixelHeight);
    } catch (const std::exception& e) {
        logMessage(LOG_WARNING, "GUI: font \"%s\" at %d pixels cannot be used (%s); the text look keeps its font",
                   fileName.c_str(), pixelHeight, e.what());
        // Puts the key back so that it again names the renderer in use; with no renderer the
        // request stays and the next reload tries it again.
        if (renderer) {
            fileName = rendererFile_;
            pixelHeight = rendererHeight_;
        }
        return;
    }
    if (renderer)
        renderer->release();
    renderer = fresh;
    rendererFile_ = fileName;
    rendererHeight_ = pixelHeight;
}

// Measures the text as one line; wordWrap has no effect here.
Vector2 TextDesc::textSize()
{
    if (!renderer)
        return Vector2(0, 0);
    return Vector2(renderer->textWidth(text), renderer->lineHeight());
}

float TextDesc::fontHeight()
{
    return renderer ? renderer->lineHeight() : 0.0f;
}

int TextDesc::characterIndexAt(const std::string& aText, float x)
{
    return renderer ? renderer->characterIndexAt(aText, x) : -1;
}

// Needs a renderer, which draw has checked. With wordWrap, a text 100 wide breaks into lines in a
// rectangle 100 wide or less and stays on one line at 101.
void TextDesc::drawInto(const Rectangle& r)
{
    const bool multiLine = wordWrap && r.width <= renderer->textWidth(text);
    renderer->render(text, r, multiLine, horizontalAlignment, verticalAlignment);
}

void TextDesc::draw(const Rectangle& rectangle)
{
    if (text.empty() || !renderer)
        return;
    // The shadow goes first so the text covers it; its offset adds to the text's own, so the two
    // move together.
    if (shadowEnabled) {
        Rectangle s = rectangle;
        s.grow(-margin);
        s.translate(Vector2(xShadowOffset + xOffset, yShadowOffset + yOffset));
        s.round();
        Renderer::setColor(shadowColor);
        drawInto(s);
    }
    Rectangle t = rectangle;
    t.grow(-margin);
    t.translate(Vector2(xOffset, yOffset));
    t.round();
    Renderer::setColor(color_);
    drawInto(t);
}

} // namespace Frost
