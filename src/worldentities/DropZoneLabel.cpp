#include "worldentities/DropZoneLabel.h"

#include "ui/hud/LineMessageBoxes.h"

#include "frostgui/core/FrameWindow.h"

namespace {

// A one-line box of the in-game skin, built on first use.
class SkinDropZoneLabel : public DropZoneLabel {
  public:
    SkinDropZoneLabel() { box_.build(); }
    void setText(const std::string& text) override { box_.setText(text); }
    void show() override { box_.show(); }
    void hide() override { box_.hide(); }
    Frost::Window* window() override { return box_.product() ? box_.product()->window() : nullptr; }

  private:
    Info1LinerHUD box_;
};

DropZoneLabelFactory& factory()
{
    static DropZoneLabelFactory f;
    return f;
}

} // namespace

void setDropZoneLabelFactory(DropZoneLabelFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<DropZoneLabel> makeDropZoneLabel()
{
    // A factory that cannot make its label yet (its screen not there) leaves the default one.
    if (factory())
        if (std::unique_ptr<DropZoneLabel> label = factory()())
            return label;
    return std::make_unique<SkinDropZoneLabel>();
}
