#pragma once
// The toolkit's container: holds child windows (not owned), has a layouter place them whenever
// the panel moves or is resized, draws a background and a border, then its children, and
// passes input to them (the first-added child first).

#include "frostgui/core/Layouter.h"
#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/Window.h"
#include "frostgui/core/XMLArchive.h"

#include <memory>
#include <vector>

namespace Frost {

class PanelDesc : public RenderDesc {
  public:
    // A solid (0.2, 0.2, 0.4, 0.75) background and a "normal" rectangle border.
    PanelDesc();
    // Background, then border; a missing one draws nothing.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("background", background);
        ar.object("border", border);
    }
    RenderDescPtr background;
    RenderDescPtr border;
};

class Panel : public Window {
  public:
    // A left-aligned flow layouter with gaps 4; the rectangle is applied at once.
    Panel(const Rectangle& rectangle, Window* parent, const std::string& text);
    ~Panel() override;

    // Takes ownership; null is ignored. No layout runs now.
    void setLayouter(BaseLayouter* layouter);
    BaseLayouter* layouter() const { return layouter_.get(); }
    // Appends the child and hands it to the layouter; the next move or resize places it.
    void addChildWindow(Window* window, const LayoutInfo& info);
    void addChildWindow(Window* window);
    const std::vector<Window*>& children() const { return children_; }
    // The own description, else the scheme's.
    PanelDesc* look() const;

    Vector2 defaultSize() const override { return Vector2(150, 150); }
    bool processMessage(const Message& message) override;
    Window* windowAt(const Vector2& point) override;
    bool isOrContains(const Window* window) const override;
    // Creates the own description with its defaults on first use, then reads the look.
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;
    void onResize() override;
    void onMove() override;

  private:
    std::unique_ptr<BaseLayouter> layouter_;
    std::vector<Window*> children_;
    std::unique_ptr<PanelDesc> desc_;
};

} // namespace Frost
