#pragma once
// A label: shows its own text (byte pairs) over an optional background and border. Text at
// least as wide as the label breaks into lines; what lies outside the label is clipped.

#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/TextDesc.h"
#include "frostgui/core/Window.h"

#include <memory>

namespace Frost {

class StaticTextDesc : public RenderDesc {
  public:
    StaticTextDesc();
    // Background, border, then the window's text (word-wrapped) inside the rectangle less one
    // pixel, clipped to the rectangle.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("background", background);
        ar.object("border", border);
        ar.object("textDesc", textDesc);
    }
    Window* window = nullptr; // whose text is drawn; set before every draw
    RenderDescPtr background;
    RenderDescPtr border;
    TextDescPtr textDesc;
};

class StaticText : public Window {
  public:
    StaticText(Window* parent, const std::string& text);
    ~StaticText() override;

    StaticTextDesc* look() const;
    // Text extent plus (8, 8).
    Vector2 defaultSize() const override;
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;

  private:
    std::unique_ptr<StaticTextDesc> desc_;
};

} // namespace Frost
