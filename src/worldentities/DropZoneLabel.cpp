#include "worldentities/DropZoneLabel.h"

namespace {

// Without a skin: a label nobody sees, for programs that draw no interface.
class HiddenDropZoneLabel : public DropZoneLabel {
  public:
    void setText(const std::string&) override {}
    void show() override {}
    void hide() override {}
    Frost::Window* window() override { return nullptr; }
};

DropZoneLabelFactory& factory()
{
    static DropZoneLabelFactory f;
    return f;
}

DropZoneLabelFactory& defaultFactory()
{
    static DropZoneLabelFactory f;
    return f;
}

} // namespace

void setDropZoneLabelFactory(DropZoneLabelFactory f)
{
    factory() = std::move(f);
}

void setDefaultDropZoneLabelFactory(DropZoneLabelFactory f)
{
    defaultFactory() = std::move(f);
}

std::unique_ptr<DropZoneLabel> makeDropZoneLabel()
{
    // A factory that cannot make its label yet (its screen not there) leaves the default one.
    for (DropZoneLabelFactory* maker : {&factory(), &defaultFactory()})
        if (*maker)
            if (std::unique_ptr<DropZoneLabel> label = (*maker)())
                return label;
    return std::make_unique<HiddenDropZoneLabel>();
}
