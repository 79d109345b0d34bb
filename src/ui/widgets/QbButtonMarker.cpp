/*
 * Shows a small coloured button as a marker and, while the pointer is over it, a second window
 * with a name beside it. build creates both windows hidden and must come before setPosition if the
 * name window is to move along. The button reports hover at each draw, and onButtonHovered turns
 * that stream into single show and hide steps with hovered_. A click is passed on as activated
 * with the index given to build, the colour flag and the id.
 */
#include "ui/widgets/QbButtonMarker.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/WindowManager.h"

using namespace Frost;

namespace {
constexpr int kPixelsPerCharacter = 10;
constexpr int kInfoPadding = 10;
} // namespace

QbButtonMarker::QbButtonMarker() : FrameWindow(Rectangle(), nullptr, "") {}

QbButtonMarker::~QbButtonMarker()
{
    releaseParts();
}

void QbButtonMarker::releaseParts()
{
    // Both frames drop their client panels first, so neither keeps a pointer to a panel destroyed
    // below. On the first build nothing exists yet, hence the test for the name window.
    setClientWindow(nullptr);
    if (infoWindow_) {
        infoWindow_->setClientWindow(nullptr);
        WindowManager::instance()->removeWindow(infoWindow_.get());
    }
    infoPanel_.reset(); // its layouter goes with it
    infoLayouter_ = nullptr;
    // The panel goes before the button, which it was given by plain pointer.
    markerPanel_.reset();
    infoLabel_.reset();
    button_.reset();
    infoWindow_.reset();
    hovered_ = false;
}

void QbButtonMarker::build(const std::string& name, int index)
{
    // Lets build run again for another name without leaving the old windows behind.
    releaseParts();
    // The width is estimated from the byte count, not measured: "Town" gives 10 * 4 + 10 = 50.
    infoWidth_ = kPixelsPerCharacter * static_cast<int>(name.size()) + kInfoPadding;
    infoHeight_ = kInfoHeight;
    index_ = index;

    // The marker: a panel holding the button.
    setSize(Vector2(kMarkerSize, kMarkerSize));
    loadLook("../Media/skin/data/editorskin.xml", "framelesswindow_lite");
    markerPanel_ = std::make_unique<Panel>(Rectangle(), nullptr, "");
    markerPanel_->setRectangle(Rectangle());
    markerPanel_->setSize(Vector2(kMarkerSize, kMarkerSize));
    button_ = std::make_unique<QbMouseOverButton>(nullptr, "", nullptr);
    button_->clicked.connect(this, &QbButtonMarker::onButtonClicked);
    button_->hovered.connect(this, &QbButtonMarker::onButtonHovered);
    markerPanel_->loadLook("../Media/skin/data/editorskin.xml", "panel_white");
    if (greenLook_)
        button_->loadLook("../Media/skin/data/editorskin.xml", "editorbutton_green");
    else
        button_->loadLook("../Media/skin/data/editorskin.xml", "editorbutton_red");
    markerPanel_->addChildWindow(button_.get(), buttonCell_);
    button_->setSize(Vector2(kMarkerSize, kMarkerSize));
    markerPanel_->layouter()->layout(markerPanel_.get());
    setClientWindow(markerPanel_.get());
    layoutClient();
    FrameWindow::hide();

    // The name window: a panel with one label.
    infoWindow_ = std::make_unique<FrameWindow>(Rectangle(), nullptr, "");
    infoWindow_->setSize(Vector2(float(infoWidth_), float(infoHeight_)));
    infoWindow_->loadLook("../Media/skin/data/editorskin.xml", "framelesswindow");
    infoPanel_ = std::make_unique<Panel>(Rectangle(), nullptr, "");
    infoPanel_->setRectangle(Rectangle());
    // The panel owns the layouter once it is set; infoLayouter_ stays a plain pointer to it.
    infoLayouter_ = new ComplexGridLayouter(Vector2(2.0f, 2.0f));
    infoPanel_->setLayouter(infoLayouter_);
    infoPanel_->loadLook("../Media/skin/data/editorskin.xml", "panel_neutral");
    infoPanel_->setSize(Vector2(float(infoWidth_), float(infoHeight_)));
    infoLabel_ = std::make_unique<StaticText>(nullptr, "");
    infoLabel_->setText(GlobalMessageDatabase::toUnicode(name));
    infoLabel_->loadLook("../Media/skin/data/editorskin.xml", "text");
    infoColumnWidths_ = {float(infoWidth_)};
    infoRowHeights_ = {float(infoHeight_)};
    infoLayouter_->setColumnWidths(infoColumnWidths_);
    infoLayouter_->setRowHeights(infoRowHeights_);
    labelCell_.column = 0;
    labelCell_.row = 0;
    infoPanel_->addChildWindow(infoLabel_.get(), labelCell_);
    infoLayouter_->layout(infoPanel_.get());
    infoWindow_->setClientWindow(infoPanel_.get());
    infoWindow_->layoutClient();
    infoWindow_->hide();
}

void QbButtonMarker::setPosition(int x, int y)
{
    Window::setPosition(Vector2(float(x), float(y)));
    if (infoWindow_)
        infoWindow_->setPosition(Vector2(float(x + kInfoOffsetX), float(y)));
}

void QbButtonMarker::show()
{
    // Before build there are no parts, so only the frame itself is shown.
    if (markerPanel_)
        markerPanel_->show();
    if (button_)
        button_->show();
    FrameWindow::show();
}

void QbButtonMarker::hide()
{
    if (infoWindow_)
        infoWindow_->hide();
    FrameWindow::hide();
    // Hidden, the button is not drawn: the next hover after showing again is a new rising edge.
    hovered_ = false;
}

void QbButtonMarker::onButtonClicked()
{
    activated.emit(index_, greenLook_, id_);
}

void QbButtonMarker::onButtonHovered(bool hovered)
{
    // Repeated reports of the same state end here, so the window is raised once per entry rather
    // than on every frame.
    if (hovered == hovered_ || !infoWindow_)
        return;
    hovered_ = hovered;
    if (hovered) {
        infoWindow_->show();
        WindowManager::instance()->bringToFront(infoWindow_.get());
    } else {
        infoWindow_->hide();
    }
}
