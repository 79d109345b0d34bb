#pragma once
// An integer field with two small arrows at its right end. The value lives in the slideable
// (range, line step, valueChanged work as for any slideable); the text field shows it and takes
// typed numbers (Return commits them, and so does every arrow press before it steps); the
// arrows step by the line step and repeat while held.
//
// Owners set a value with setValue followed by updateText (setValue leaves the text alone) and
// listen to valueChanged (every change) and arrowReleased (the end of a press on an arrow).

#include "ui/widgets/SpinBoxBase.h"

#include "frostgui/core/EditField.h"

namespace Frost {

class QbSpinBox : public SpinBoxBase {
  public:
    QbSpinBox(Window* parent, int value);
    ~QbSpinBox() override;

    Signal0 arrowReleased;

    // The field shows the stored value.
    void updateText();
    // Reads the field's number (leading blanks, a sign, digits up to the first other character:
    // "12abc" is 12); a field holding no number keeps the current value. The number goes through
    // setValue (clamped, always notified), then the field shows the stored value.
    void commitText();
    // Both arrows and the field stop (and show as disabled) or work again; the box itself keeps
    // routing messages.
    void enable();
    void disable();

    EditField& textField() { return *textField_; }

    // The look goes to the text field; the arrows keep the scheme's button look.
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    // The increase arrow, the decrease arrow, then the field.
    void draw() override;
    // The field takes the keyboard.
    void onGainFocus() override;
    // Commits the typed number, then the field loses the focus.
    void onLoseFocus() override;

  protected:
    // Commit, step by the line step (kept in the range), repeat rule, show the value.
    void stepUp() override;
    void stepDown() override;
    // Commit, the field loses the focus, the timer stops, arrowReleased.
    void stopUp() override;
    void stopDown() override;
    // The field fills the box but for a square column of half the height at the right, which
    // holds the increase arrow above the decrease arrow.
    void layoutChildren() override;
    Window* extraPart() const override { return textField_.get(); }

  private:
    void step(int direction, Timer& timer);
    void stop(Timer& timer);

    std::unique_ptr<EditField> textField_;
};

} // namespace Frost
