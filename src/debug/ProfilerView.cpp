/*
 * Shows the profiler report in a panel and turns keys and mouse actions into cursor moves and
 * selections in it. handleEvent changes the visibility and the selection, update then refreshes
 * the profiler and settles the report mode, and render draws the result through Profiler::draw.
 * The rectangle given to render is kept for the mouse tests, so events are judged against the
 * place where the panel was last drawn. While the panel is hidden, only the toggle key has an
 * effect.
 */
#include "debug/ProfilerView.h"

#include "frostgui/services/Font.h"
#include "services/GlobalMessageDatabase.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <GL/glew.h>
#include <SDL.h>

#include <exception>

// Both functions capture the font pointer, so the font must outlive the returned PanelText. If it
// cannot be opened they stay empty, and callers must test them before use. mediaDir is joined to
// the file name as it is, so it has to end with a slash.
PanelText makePanelText(const char* mediaDir)
{
    Frost::Font::GLTextRenderer* font = nullptr;
    const std::string file = std::string(mediaDir ? mediaDir : "../Media/") + "skin/data/arial.ttf";
    // Whatever is thrown ends here, so a font failure costs the panel its text but not the
    // program.
    try {
        font = Frost::Font::getTextRenderer(file, 10);
    } catch (const std::exception& e) {
        logMessage(&LOG_WARNING, "panel font %s: %s", file.c_str(), e.what());
    } catch (...) {
        logMessage(&LOG_WARNING, "panel font %s cannot be opened", file.c_str());
    }
    PanelText text;
    if (!font)
        return text;
    text.draw = [font](float x, float y, const std::string& s) {
        // The text is laid out in a box 400 wide and 48 high, starting 2 pixels below the
        // requested y.
        font->render(GlobalMessageDatabase::toUnicode(s), Frost::Rectangle(x, y + 2, x + 400, y + 50), false,
                     Frost::TextRenderer::Left, Frost::TextRenderer::Top);
    };
    text.width = [font](const std::string& s) { return font->textWidth(GlobalMessageDatabase::toUnicode(s)); };
    return text;
}

ProfilerView* ProfilerView::instance()
{
    // Created on the first call and never deleted, so the pointer stays valid until the program
    // ends.
    static ProfilerView* view = new ProfilerView();
    return view;
}

ProfilerView::ProfilerView() = default;

void ProfilerView::update()
{
    if (!visible_)
        return;
    Profiler::update(true);
    // A call graph needs a selected zone; until one is selected the panel lists the zones by
    // self time, so that there is a row to select.
    const int mode = (mode_ >= 2 && !Profiler::getSelectedZone()) ? 0 : mode_;
    // The report file is written when the mode changes, not on every tick.
    if (mode != lastWrittenMode_) {
        // The remembered value is the mode in effect, not mode_. Selecting a zone while mode_ is 2
        // therefore counts as a change from 0 to 2 and sets the mode again.
        Profiler::setReportMode(mode);
        lastWrittenMode_ = mode;
    }
}

void ProfilerView::render(int screenWidth, int screenHeight, int left, int top, int width, int height)
{
    if (!visible_)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    const PanelText& text = text_;
    // Covers the enables, blending, depth mask and matrix mode, but not the matrices, which are
    // pushed one by one below.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The origin is at the top left with y growing downwards, as in the mouse events that inside()
    // tests.
    glOrtho(0, screenWidth, screenHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, 0.8f);
    glBegin(GL_QUADS);
    glVertex2i(left, top);
    glVertex2i(left + width, top);
    glVertex2i(left + width, top + height);
    glVertex2i(left, top + height);
    glEnd();
    // The row height of 18 must match the divisor in handleEvent, or the mouse would point at the
    // wrong row.
    Profiler::draw(
        left, top, width, height, 18, 2,
        [&](float x, float y, const char* s) {
            if (text.draw)
                text.draw(x, y, s);
        },
        [&](const char* s) { return text.width ? text.width(s) : 8.0f * static_cast<float>(std::string(s).size()); });
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// The right and bottom edges are outside: left 10 and width 100 accept x from 10 to 109.
bool ProfilerView::inside(int x, int y) const
{
    return x >= left_ && x < left_ + width_ && y >= top_ && y < top_ + height_;
}

bool ProfilerView::handleEvent(const SDL_Event& event)
{
    // Tested before the visibility check, because it has to open a hidden panel too.
    if (event.type == SDL_KEYUP && event.key.keysym.sym == kToggleKey) {
        visible_ = !visible_;
        return true;
    }
    if (!visible_)
        return false;
    switch (event.type) {
    case SDL_KEYUP:
        switch (event.key.keysym.sym) {
        case 273:
            Profiler::moveCursor(-1);
            return true;
        case 274:
            Profiler::moveCursor(+1);
            return true;
        case 275:
            Profiler::select();
            return true;
        case 276:
            Profiler::selectParent();
            return true;
        default:
            return false;
        }
    case SDL_MOUSEMOTION:
        if (!inside(event.motion.x, event.motion.y))
            return false;
        // Subtracts the header strip: with top_ 100, y = 140 gives 40 / 18 - 1 = row 1, and the
        // header itself gives -1.
        Profiler::setCursor((event.motion.y - top_) / 18 - 1);
        return true;
    case SDL_MOUSEBUTTONDOWN:
        // The press is only claimed here; the selection happens on the release.
        return inside(event.button.x, event.button.y) && (event.button.button == 1 || event.button.button == 3);
    case SDL_MOUSEBUTTONUP:
        if (!inside(event.button.x, event.button.y))
            return false;
        if (event.button.button == 1)
            Profiler::select();
        else if (event.button.button == 3)
            Profiler::selectParent();
        return true;
    default:
        return false;
    }
}
