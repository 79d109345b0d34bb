#pragma once
// A course marker on the race menus' map: a 32 x 32 frameless window holding one green or red
// button, and beside it a frameless name window. Hovering the button shows and raises the name
// window (on the rising edge) and hides it again (on the falling edge); a click emits
// activated(index, greenLook, id).
//
// The course-marker manager creates a marker, calls setGreenLook, build, setPosition and setId,
// connects to activated, and registers the marker and then its name window with the window
// manager (and removes both before deleting the marker). The marker owns its name window,
// panels, label and button.

#include "ui/widgets/QbTimedButton.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <memory>
#include <string>
#include <vector>

class QbButtonMarker : public Frost::FrameWindow {
  public:
    static constexpr int kMarkerSize = 32;
    static constexpr int kInfoHeight = 32;
    static constexpr int kInfoOffsetX = 22; // the name window's x offset from the marker

    QbButtonMarker();
    ~QbButtonMarker() override;

    // (index in the manager's list, greenLook as 0 or 1, id)
    Frost::Signal3<int, int, int> activated;

    // Read by build: set it first.
    void setGreenLook(bool green) { greenLook_ = green ? 1 : 0; }
    bool isGreenLook() const { return greenLook_ == 1; }
    // Builds the marker window (32 x 32, with its button) and the name window (10 pixels per
    // character of the plain-text name plus 10, 32 high); both end hidden. A second build
    // replaces the parts of the first.
    void build(const std::string& name, int index);
    // The marker at (x, y), the name window at (x + 22, y).
    void setPosition(int x, int y);
    // Moves the marker alone.
    using Window::setPosition;
    void setId(int id) { id_ = id; }
    int id() const { return id_; }
    int index() const { return index_; }
    void setSelected(bool selected) { selectedFlag_ = selected; }
    bool isSelected() const { return selectedFlag_; }
    // Shows the marker, its panel and its button; the name window keeps its visibility.
    void show();
    // Hides the name window and the marker.
    void hide();

    // Null before build.
    Frost::FrameWindow* infoWindow() const { return infoWindow_.get(); }
    Frost::QbMouseOverButton* button() const { return button_.get(); }
    Frost::Panel* markerPanel() const { return markerPanel_.get(); }
    Frost::StaticText* infoLabel() const { return infoLabel_.get(); }
    int infoWidth() const { return infoWidth_; }
    int infoHeight() const { return infoHeight_; }

  private:
    void onButtonClicked();
    void onButtonHovered(bool hovered);
    void releaseParts();

    std::unique_ptr<Frost::FrameWindow> infoWindow_;
    std::unique_ptr<Frost::QbMouseOverButton> button_;
    bool selectedFlag_ = true;
    std::unique_ptr<Frost::Panel> infoPanel_;
    std::unique_ptr<Frost::StaticText> infoLabel_;
    Frost::ComplexGridLayouter* infoLayouter_ = nullptr; // owned by the name panel
    Frost::ComplexGridCellInfo labelCell_;
    std::unique_ptr<Frost::Panel> markerPanel_;
    std::vector<float> infoColumnWidths_;
    std::vector<float> infoRowHeights_;
    int infoWidth_ = 0;
    int infoHeight_ = kInfoHeight;
    Frost::ComplexGridCellInfo buttonCell_;
    int index_ = 0;
    int id_ = -1;
    int greenLook_ = 0;
    bool hovered_ = false; // the last hovered level seen, for the edges
};
