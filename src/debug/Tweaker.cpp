/*
 * Keeps tweakable values in named groups and lets the user page through them, change them and save
 * them by keyboard. The state is the group map plus two positions, the current group and the
 * selected row within it. Key releases move these positions or step the selected value, and render
 * draws whatever they point at. Groups can shrink or change under a position, so the code brings
 * it back into range before using it.
 */
#include "debug/Tweaker.h"

#include "utils/Assert.h"

#include <GL/glew.h>

#include <cstdio>

namespace {
// The constructor and resetForTest both create this group, so the map has an entry before anything
// registers.
const char* kGeneral = "General";
}

Tweaker* Tweaker::instance()
{
    // Lives until the program ends: registrations are made from constructors all through the run.
    static Tweaker* tweaker = new Tweaker();
    return tweaker;
}

Tweaker::Tweaker()
{
    // operator[] inserts an empty group when the name is missing.
    groups_[kGeneral];
    auto it = groups_.find(kGeneral);
    QB_ASSERT(it != groups_.end());
}

// Drops all groups with their contents and hides the panel; the text functions and panel position
// are left alone.
void Tweaker::resetForTest()
{
    groups_.clear();
    groups_[kGeneral];
    currentGroupIndex_ = selectedIndex_ = 0;
    visible_ = false;
}

// A null owner removes nothing, so entries registered without an owner stay. Emptied groups stay
// in the map too, which keeps the group positions unchanged.
void Tweaker::removeOwner(const void* owner)
{
    if (!owner)
        return;
    for (auto& [name, group] : groups_) {
        for (auto it = group.begin(); it != group.end();) {
            // erase returns the element after the removed one, so the iterator advances only in
            // the other branch.
            if ((*it)->owner() == owner)
                it = group.erase(it);
            else
                ++it;
        }
    }
    clampSelection();
}

// The group index is a position in the map's iteration order, so inserting a group can shift what
// it refers to. An index out of range falls back to the first group without being corrected in the
// member.
Tweaker::Group* Tweaker::currentGroup()
{
    if (groups_.empty())
        return nullptr;
    int index = currentGroupIndex_;
    if (index < 0 || index >= static_cast<int>(groups_.size()))
        index = 0;
    auto it = groups_.begin();
    std::advance(it, index);
    return &it->second;
}

// Unlike currentGroup, this needs at least one group, since it has no empty result to return.
const std::string& Tweaker::currentGroupName()
{
    int index = currentGroupIndex_;
    if (index < 0 || index >= static_cast<int>(groups_.size()))
        index = 0;
    auto it = groups_.begin();
    std::advance(it, index);
    return it->first;
}

void Tweaker::clampSelection()
{
    // A selection beyond the shown group (after a group change or a removal) moves to its end.
    Group* g = currentGroup();
    const int size = g ? static_cast<int>(g->size()) : 0;
    // With 3 rows a selection of 5 becomes 2. An empty group gives 0, so index 0 does not prove
    // that a row exists.
    if (selectedIndex_ >= size)
        selectedIndex_ = size > 0 ? size - 1 : 0;
    if (selectedIndex_ < 0)
        selectedIndex_ = 0;
}

// Returns null for an empty group. The group keeps ownership, so the pointer is good only until
// the entry is removed.
TweakableBase* Tweaker::getSelected()
{
    clampSelection();
    Group* g = currentGroup();
    if (!g || g->empty())
        return nullptr;
    return (*g)[selectedIndex_].get();
}

// The result tells the caller whether the key was used up. Tab, End and the digits act on the
// panel yet return false, so they remain available to others.
bool Tweaker::processKeyRelease(int key)
{
    if (key == kToggleKey) {
        visible_ = !visible_;
        return true;
    }
    if (!visible_)
        return false;
    Group* g = currentGroup();
    const int size = g ? static_cast<int>(g->size()) : 0;
    const int groupCount = static_cast<int>(groups_.size());
    // Looks the selection up again before each step, so a pointer is not kept across a call that
    // might change the group.
    auto step = [this](bool up, int times) {
        for (int i = 0; i < times; ++i)
            if (TweakableBase* t = getSelected())
                up ? t->increase() : t->decrease();
    };
    switch (key) {
    case 273: // Up
        // Wraps from the first row to the last; an empty group stays at 0.
        if (--selectedIndex_ < 0)
            selectedIndex_ = size > 0 ? size - 1 : 0;
        return true;
    case 274: // Down
        // With no rows, 1 >= 0 holds and the selection returns to 0.
        if (++selectedIndex_ >= size)
            selectedIndex_ = 0;
        return true;
    case 276:
        step(false, 1);
        return true; // Left
    case 275:
        step(true, 1);
        return true; // Right
    case 281:
        step(false, 10);
        return true; // Page Down
    case 280:
        step(true, 10);
        return true; // Page Up
    case 9:          // Tab
        if (++currentGroupIndex_ >= groupCount)
            currentGroupIndex_ = 0;
        // The new group may be shorter than the one just left.
        clampSelection();
        return false;
    case 279:
        saveGroups();
        return false; // End
    default:
        if (key >= '1' && key <= '9') {
            // Key '1' shows group 0. A digit past the last group shows the first: with 3 groups,
            // '5' gives 4 and then 0.
            currentGroupIndex_ = key - '1';
            if (currentGroupIndex_ >= groupCount)
                currentGroupIndex_ = 0;
            clampSelection();
        }
        return false;
    }
}

// Writes one file per group into the working directory, replacing an earlier one. A group whose
// file cannot be opened is skipped and the rest are still written.
void Tweaker::saveGroups()
{
    for (const auto& [name, group] : groups_) {
        const std::string file = "tweaker_" + name + ".txt";
        std::FILE* f = std::fopen(file.c_str(), "w");
        if (!f)
            continue;
        std::fprintf(f, "[%s]\n", name.c_str());
        for (const auto& t : group) {
            std::string value;
            t->valueText(value);
            std::fprintf(f, "%s = %s\n", t->getName().c_str(), value.c_str());
        }
        std::fclose(f);
    }
}

namespace {

void quad(float x0, float y0, float x1, float y1, float r, float g, float b, float a)
{
    // Saving the attributes keeps the fill colour from reaching what is drawn next.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
    glPopAttrib();
}

} // namespace

// Sets up a pixel projection with y downwards, draws the header strip and then one strip per
// entry. The matrices are restored from their stacks, while depth test, depth writes and culling
// are switched on at the end whatever they were before.
void Tweaker::render(int screenWidth, int screenHeight, int x, int y, int width, int /*bottom*/)
{
    if (!visible_)
        return;
    panelX_ = x;
    panelY_ = y;
    panelWidth_ = width;

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, screenWidth, screenHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Texture enables belong to the active unit, so unit 0 is chosen before they are turned off.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);

    const int groupCount = static_cast<int>(groups_.size());
    // Corrected in the member itself, because the header prints this index plus one.
    if (currentGroupIndex_ >= groupCount || currentGroupIndex_ < 0)
        currentGroupIndex_ = 0;
    clampSelection();
    // The text function may change GL state, so each call is wrapped. Without one, only the
    // coloured strips appear.
    auto drawText = [this](float tx, float ty, const std::string& s) {
        if (text_.draw) {
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glColor4f(1, 1, 1, 1);
            text_.draw(tx, ty, s);
            glPopAttrib();
        }
    };
    auto textWidth = [this](const std::string& s) { return text_.width ? text_.width(s) : 0.0f; };

    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fw = static_cast<float>(width);
    quad(fx, fy, fx + fw, fy + 18, 0, 0, 0, 1);
    char header[256];
    std::snprintf(header, sizeof header, "Group: %s (%d/%d)", currentGroupName().c_str(), currentGroupIndex_ + 1,
                  groupCount);
    drawText(fx + 2, fy + 2, header);

    const Group* g = currentGroup();
    const int rows = g ? static_cast<int>(g->size()) : 0;
    for (int i = 0; i < rows; ++i) {
        // Row 0 starts 18 pixels down, below the header.
        const float top = fy + 18.0f * (i + 1);
        if (i == selectedIndex_)
            quad(fx, top, fx + fw, top + 18, 0.2f, 0.8f, 0.2f, 1);
        else if (i % 2 == 0)
            quad(fx, top, fx + fw, top + 18, 0.2f, 0.2f, 0.2f, 1);
        else
            quad(fx, top, fx + fw, top + 18, 0.3f, 0.3f, 0.3f, 1);
        const auto& t = (*g)[i];
        drawText(fx + 2, top + 2, t->getName());
        std::string value;
        t->valueText(value);
        // Ends the value 10 pixels before the right edge: at x 0 and width 300, a value 40 wide
        // starts at 250.
        drawText(fx + fw - textWidth(value) - 10, top + 2, value);
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}
