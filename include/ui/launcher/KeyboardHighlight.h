#pragma once
// Controls of the launcher's windows other than its push buttons that can carry the keyboard
// highlight: the control draws as usual, then a frame around itself while highlighted.

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/Window.h"

// Draws the highlight frame around a window's rectangle.
void drawKeyboardHighlight(const Frost::Window& window);

template <class W> class Highlightable : public W {
  public:
    using W::W;
    void setHighlighted(bool on) { highlighted_ = on; }
    bool isHighlighted() const { return highlighted_; }
    void draw() override
    {
        W::draw();
        if (highlighted_)
            drawKeyboardHighlight(*this);
    }

  private:
    bool highlighted_ = false;
};

using LauncherCheckBox = Highlightable<Frost::CheckBox>;
