#pragma once
// Steps an index through a list of choices: a caption, a decrease arrow, a counter ("3/5", one-
// based) and an increase arrow in one row. It keeps its own index range (the slideable's value
// is not used) and reports each accepted step through indexChanged; a step that would leave
// [minimum, maximum] does nothing (no clamping, no wrap-around). Takes no keyboard input.

#include "ui/widgets/SpinBoxBase.h"

#include "frostgui/core/StaticText.h"

namespace Frost {

class UpDownSpinBox : public SpinBoxBase {
  public:
    // caption is byte-pair text, stored as given; the counter reads "0/0" until updateText.
    UpDownSpinBox(Window* parent, const std::string& caption, int current);
    ~UpDownSpinBox() override;

    // The new index of every accepted step, emitted before current() changes.
    Signal1<int> indexChanged;

    // Stores the range and the index, then writes the counter: "current+1/maximum+1", or
    // " -/- " while the maximum is 0.
    void updateText(int maximum, int minimum, int current);
    // caption is plain 8-bit text.
    void setCaption(const std::string& caption);
    int current() const { return current_; }
    int minimumIndex() const { return minimum_; }
    int maximumIndex() const { return maximum_; }

    StaticText& captionLabel() { return *captionLabel_; }
    StaticText& counterLabel() { return *counterLabel_; }

    // The look goes to the caption and the counter.
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    // The increase arrow, the decrease arrow, the caption, the counter.
    void draw() override;

  protected:
    void stepUp() override;
    void stepDown() override;
    // Caption 5/8 of the width; the arrows half the height square, vertically centred, around
    // the counter.
    void layoutChildren() override;

  private:
    void step(int next, bool allowed, Timer& timer);
    void writeCounter();

    std::unique_ptr<StaticText> captionLabel_;
    std::unique_ptr<StaticText> counterLabel_;
    int minimum_ = 0;
    int maximum_ = 0;
    int current_;
    int step_ = 1;
};

} // namespace Frost
