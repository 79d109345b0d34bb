#pragma once
// The game's own drop-down selection field: the toolkit's combo box (the same list, opening,
// closing, modal list and focus rules) drawn through its own description class, which skin
// files name "QbComboBoxDesc". The launcher's video and playlist screens use it.

#include "frostgui/core/ComboBox.h"

namespace Frost {

// The look of a QbComboBox: "background", "border" and "textDesc", drawn as the toolkit's combo
// box look draws them (text left of a 20-pixel arrow area, a downward arrow in the text colour).
// Defaults: a (0.35, 0.35, 0.35, 0.5) surface, a "normal" rectangle, the text look's defaults.
class QbComboBoxDesc : public ComboBoxDesc {};

class QbComboBox : public ComboBox {
  public:
    // Placed at (x, y + height) with the rectangle's size; its list is a hidden top-level window.
    QbComboBox(Window* parent, const Rectangle& rectangle) : ComboBox(parent, rectangle) {}

    void addItem(const std::string& text) { addString(text); }
    void removeItem(unsigned index) { removeString(index); }
    // Selects the first equal line (appending the text when new), shows it and emits
    // textChanged once.
    void setText(const std::string& text) { selectString(text); }
    // index < count: setText(stringAt(index)); otherwise nothing.
    void selectIndex(unsigned index) { setSelectedIndex(index); }

  protected:
    ComboBoxDesc* createLook() const override { return new QbComboBoxDesc(); }
};

} // namespace Frost
