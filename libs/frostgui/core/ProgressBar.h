#pragma once
// A percentage shown as a bar filling from the left (horizontal) or from the bottom
// (vertical). The "full" and "empty" looks are each drawn over the whole bar and clipped to
// their part, so a gradient or picture stays in place while the bar fills.

#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/Window.h"
#include "frostgui/core/XMLArchive.h"

#include <memory>

namespace Frost {

class ProgressBar;

class ProgressBarDesc : public RenderDesc {
  public:
    // Red (empty) and green (full) half-transparent surfaces, a "normal" border.
    ProgressBarDesc();
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("horzEmptyDesc", horzEmptyDesc);
        ar.object("horzFullDesc", horzFullDesc);
        ar.object("vertEmptyDesc", vertEmptyDesc);
        ar.object("vertFullDesc", vertFullDesc);
        ar.object("border", border);
    }
    RenderDescPtr horzEmptyDesc, horzFullDesc, vertEmptyDesc, vertFullDesc, border;
    ProgressBar* bar = nullptr;
};

class ProgressBar : public Window {
  public:
    // orientation 0 horizontal, any other value vertical.
    ProgressBar(Window* parent, const Rectangle& rectangle, int orientation);
    ~ProgressBar() override;

    // The filled percentage; clamped to 0..100 (and stored back) at every draw.
    float value = 0.0f;
    int orientation() const { return orientation_; }
    bool isHorizontal() const { return orientation_ == 0; }
    ProgressBarDesc* look() const;
    // Filled pixels for the current value: the whole part of value% of the inner length.
    int filledLength() const;

    Vector2 defaultSize() const override { return isHorizontal() ? Vector2(150, 32) : Vector2(32, 150); }
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;

  private:
    int orientation_;
    std::unique_ptr<ProgressBarDesc> desc_;
};

} // namespace Frost
