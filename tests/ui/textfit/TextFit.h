#pragma once
// Measures a built window tree with the fonts' own metrics: every label's and button's text must
// fit its box (a label may break its text into lines at spaces, but no word may be cut and no
// line may fall below the box), no two visible widgets of one panel may overlap, and every
// top-level window must lie inside the screen. Each fault is one line naming the layout, the
// widget and the text.

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/Button.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/TextDesc.h"
#include "frostgui/core/WindowManager.h"
#include "frostgui/services/Font.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace textfit {

inline std::string className(const Frost::Window& w)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(w).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : typeid(w).name();
}

inline std::string shown(const std::string& bytePairs)
{
    return "\"" + GlobalMessageDatabase::toAscii(bytePairs) + "\"";
}

inline std::string describe(const Frost::Rectangle& r)
{
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return s.str();
}

inline bool overlaps(const Frost::Rectangle& a, const Frost::Rectangle& b)
{
    // Shared edges (and the half pixels of fractional grid cells) are not an overlap.
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 1.0f && h > 1.0f;
}

class Checker {
  public:
    Checker(std::string language, float screenWidth, float screenHeight)
        : language_(std::move(language)), screen_(0, 0, screenWidth, screenHeight)
    {
    }

    // Walks a top-level window (shown or not) and everything inside it.
    void check(const std::string& layout, const Frost::Window* root)
    {
        if (!root)
            return;
        const Frost::Rectangle r = root->rectangle();
        if (r.x < screen_.x || r.y < screen_.y || r.x + r.width > screen_.x + screen_.width + 0.5f ||
            r.y + r.height > screen_.y + screen_.height + 0.5f)
            fault(layout, *root, "window " + describe(r) + " leaves the " + describe(screen_) + " screen");
        visit(layout, *root);
    }

    // Every top-level window the window manager lists.
    // A text the screens carry only until the game sets theirs (never shown) is not measured.
    void ignoreText(const std::string& text) { ignored_.push_back(GlobalMessageDatabase::toUnicode(text)); }

    void checkAllTopLevel(const std::string& layout)
    {
        for (const auto& entry : Frost::WindowManager::instance()->topLevelWindows())
            check(layout + "/" + className(*entry.window) + " " + shown(entry.window->text()), entry.window);
    }

    const std::vector<std::string>& faults() const { return faults_; }
    std::string report() const
    {
        std::string all;
        for (const std::string& f : faults_)
            all += f + "\n";
        return all;
    }
    // How many texts were measured (a walk that measures nothing has built nothing).
    int measured() const { return measured_; }
    // Every label's and button's text met, in walking order (byte pairs).
    const std::vector<std::string>& texts() const { return texts_; }

  private:
    void fault(const std::string& layout, const Frost::Window& w, const std::string& what)
    {
        faults_.push_back("[" + language_ + "] " + layout + ": " + className(w) + " " + shown(w.text()) + " " + what);
    }

    void visit(const std::string& layout, const Frost::Window& w)
    {
        if (!w.text().empty() &&
            (dynamic_cast<const Frost::StaticText*>(&w) || dynamic_cast<const Frost::BasicButton*>(&w) ||
             dynamic_cast<const Frost::FrameWindow*>(&w)))
            texts_.push_back(w.text()); // a frame's text is its title
        if (auto* label = dynamic_cast<const Frost::StaticText*>(&w))
            checkLabel(layout, *label);
        else if (auto* button = dynamic_cast<const Frost::BasicButton*>(&w))
            checkButton(layout, *button);
        if (auto* frame = dynamic_cast<const Frost::FrameWindow*>(&w)) {
            checkTitle(layout, *frame);
            if (frame->clientWindow())
                visit(layout, *frame->clientWindow());
        }
        if (auto* panel = dynamic_cast<const Frost::Panel*>(&w)) {
            const auto& children = panel->children();
            for (std::size_t i = 0; i < children.size(); ++i) {
                visit(layout, *children[i]);
                if (!children[i]->isVisible())
                    continue;
                for (std::size_t j = i + 1; j < children.size(); ++j)
                    if (children[j]->isVisible() && overlaps(children[i]->rectangle(), children[j]->rectangle()))
                        fault(layout, *children[i],
                              describe(children[i]->rectangle()) + " overlaps " + className(*children[j]) + " " +
                                  shown(children[j]->text()) + " " + describe(children[j]->rectangle()));
            }
        }
    }

    // The text rectangle as the text description draws into it.
    static Frost::Rectangle textRectangle(Frost::Rectangle r, const Frost::TextDesc& td)
    {
        r.grow(-td.margin);
        r.translate(Frost::Vector2(td.xOffset, td.yOffset));
        r.round();
        return r;
    }

    void checkLine(const std::string& layout, const Frost::Window& w, Frost::TextDesc& td, const Frost::Rectangle& box,
                   const Frost::Rectangle& clip)
    {
        ++measured_;
        const float width = td.renderer->textWidth(w.text());
        if (width > box.width)
            fault(layout, w,
                  "is " + std::to_string(int(std::ceil(width))) + " px wide in a " + std::to_string(int(box.width)) +
                      " px box");
        checkHeight(layout, w, td, 1, box, clip);
    }

    // The lines must stay inside the clip rectangle (the widget): one line is centred or placed
    // by its alignment; wrapped lines start at the top of the text rectangle.
    void checkHeight(const std::string& layout, const Frost::Window& w, Frost::TextDesc& td, int lines,
                     const Frost::Rectangle& box, const Frost::Rectangle& clip)
    {
        auto& face = static_cast<Frost::Font::GLTextRenderer*>(td.renderer)->typeFace();
        const float lineHeight = face.lineHeight();
        float top = box.y, bottom = box.y + lines * lineHeight;
        if (lines == 1) {
            const float baseline = static_cast<Frost::Font::GLTextRenderer*>(td.renderer)
                                       ->baselineY(box, static_cast<int>(td.verticalAlignment));
            top = baseline - face.ascent();
            bottom = baseline + face.descent();
        }
        // The glyphs of our faces stay a fifth of the line below its top: a line may reach that
        // far above the box before a letter is cut.
        const float slack = 0.2f * lineHeight;
        if (top < clip.y - slack || bottom > clip.y + clip.height + slack)
            fault(layout, w,
                  "needs " + std::to_string(lines) + " line(s) of " + std::to_string(int(lineHeight)) + " px from y " +
                      std::to_string(int(top)) + " to " + std::to_string(int(bottom)) + " in the box " +
                      describe(clip));
    }

    bool isIgnored(const std::string& text) const
    {
        return std::find(ignored_.begin(), ignored_.end(), text) != ignored_.end();
    }

    void checkLabel(const std::string& layout, const Frost::StaticText& label)
    {
        const Frost::StaticTextDesc* look = label.look();
        if (!look || !look->textDesc || !look->textDesc->renderer || label.text().empty() || isIgnored(label.text()))
            return;
        Frost::TextDesc& td = *look->textDesc;
        const Frost::Rectangle clip = label.rectangle();
        Frost::Rectangle inner = clip;
        inner.grow(-1.0f);
        const Frost::Rectangle box = textRectangle(inner, td);
        ++measured_;
        const float width = td.renderer->textWidth(label.text());
        if (box.width > width) {
            checkHeight(layout, label, td, 1, box, clip);
            return;
        }
        // The label breaks the text at spaces; a word wider than a line is cut, and a line
        // below the label is clipped away.
        const float limit = box.width - 4.0f;
        std::string word;
        const std::string text = label.text() + std::string("\0 ", 2);
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
            if (text[i] == 0 && text[i + 1] == ' ') {
                if (!word.empty() && td.renderer->textWidth(word) > limit)
                    fault(layout, label,
                          "cuts the word " + shown(word) + " (" + std::to_string(int(td.renderer->textWidth(word))) +
                              " px) in a " + std::to_string(int(limit)) + " px line");
                word.clear();
            } else {
                word += text.substr(i, 2);
            }
        }
        const auto lines = static_cast<Frost::Font::GLTextRenderer*>(td.renderer)
                               ->wrapLines(label.text(), box, static_cast<int>(td.horizontalAlignment));
        checkHeight(layout, label, td, static_cast<int>(lines.size()), box, clip);
    }

    // A frame draws its title into its top border, centred: a border lower than the title's
    // glyphs leaves them half above the window and half under its client.
    void checkTitle(const std::string& layout, const Frost::FrameWindow& frame)
    {
        const Frost::FrameWindowDesc* look = frame.look();
        if (!look || !look->textDesc || !look->textDesc->renderer || frame.text().empty())
            return;
        ++measured_;
        auto& face = static_cast<Frost::Font::GLTextRenderer*>(look->textDesc->renderer)->typeFace();
        const float glyphs = face.ascent() + face.descent();
        if (look->topBorderWidth < glyphs)
            fault(layout, frame,
                  "draws its title (" + std::to_string(int(glyphs)) + " px high) in a top border of " +
                      std::to_string(int(look->topBorderWidth)) + " px");
        const Frost::Rectangle r = frame.rectangle();
        const float width = look->textDesc->renderer->textWidth(frame.text());
        const float room = r.width - look->leftBorderWidth - look->rightBorderWidth;
        if (look->topBorderWidth >= glyphs && width > room)
            fault(layout, frame,
                  "title is " + std::to_string(int(std::ceil(width))) + " px wide in a " + std::to_string(int(room)) +
                      " px title bar");
    }

    void checkButton(const std::string& layout, const Frost::BasicButton& button)
    {
        Frost::ButtonDesc* look = button.look();
        if (!look || button.text().empty())
            return;
        Frost::ButtonStateDesc& state = look->releasedDesc;
        if (!state.textDesc || !state.textDesc->renderer)
            return;
        const Frost::Rectangle clip = button.rectangle();
        Frost::Rectangle r = clip;
        if (button.reservesCheckSquare()) {
            r.x += r.height;
            r.width -= r.height;
        }
        checkLine(layout, button, *state.textDesc, textRectangle(r, *state.textDesc), clip);
    }

    std::string language_;
    Frost::Rectangle screen_;
    std::vector<std::string> faults_;
    std::vector<std::string> texts_;
    std::vector<std::string> ignored_;
    int measured_ = 0;
};

} // namespace textfit
