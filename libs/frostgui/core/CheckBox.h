#pragma once
// The check box: a toggle button drawn as a button look with a check square at its left.

#include "frostgui/core/Button.h"

namespace Frost {

// Draws "checked" or "unchecked" by the state of its button.
class CheckDesc : public RenderDesc {
  public:
    // A white cross (DefaultCheckDesc) when checked, a "normal" rectangle otherwise.
    CheckDesc();
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("checked", checked);
        ar.object("unchecked", unchecked);
    }
    BasicButton* button = nullptr;
    RenderDescPtr checked;
    RenderDescPtr unchecked;
};

class CheckBox;

class CheckBoxDesc : public ButtonDesc {
  public:
    CheckBoxDesc();
    // The button look (text shifted right by the height), then the check square: side 0.66 x
    // height, 4 pixels from the left, centred vertically.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ButtonDesc::serialize(ar);
        ar.object("checkDesc", checkDesc);
    }
    std::unique_ptr<CheckDesc> checkDesc;
    CheckBox* checkBox = nullptr;
};

class CheckBox : public BasicButton {
  public:
    CheckBox(Window* parent, const std::string& text, BasicButtonGroup* group = nullptr);
    ~CheckBox() override;

    void check() { setChecked(true); }
    void uncheck() { setChecked(false); }
    void toggle() { isChecked() ? uncheck() : check(); }
    // The own check-box look, else the scheme's.
    CheckBoxDesc* checkBoxLook() const;

    // (w + h + 8, h + 8) with (w, h) the button look's preferred size.
    Vector2 defaultSize() const override;
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;
    bool reservesCheckSquare() const override { return true; }

  private:
    std::unique_ptr<CheckBoxDesc> checkDesc_;
};

} // namespace Frost
