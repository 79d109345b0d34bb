/*
 * Two small lines over the game: the title of the current music and the state of the network
 * connection. The music line is changed directly by its caller. The network box instead turns each
 * change into a task for the main thread, so its public setters may be called elsewhere and take
 * effect later.
 */
#include "ui/screens/StatusLines.h"

#include "services/MainThreadTasks.h"
#include "ui/screens/RideScreenSupport.h"

#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

using namespace Frost;
using namespace ridescreens;

// ---- MusicPlayerHUD

void MusicPlayerHUD::build()
{
    IngameInfoHUDMusic& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    p.pText0_->setText(screenText(""));
    centreAt(p, 0.0f);
}

void MusicPlayerHUD::setTitle(const std::string& line)
{
    if (!pProduct_)
        return;
    // The width follows the length of the line, counted in bytes, and is set before centring
    // because the window has to be placed by its new width.
    pProduct_->setWidth(kPixelsPerCharacter * static_cast<float>(line.size()));
    pProduct_->pText0_->setText(screenText(line));
    centreAt(*pProduct_, screenSize().y - kBottomGap);
}

// ---- NetClientInfoHUD

NetClientInfoHUD::NetClientInfoHUD()
    : FrameWindow(Rectangle(300, 0, 600, 280), nullptr, ""), text_(std::make_unique<StaticText>(nullptr, "")),
      self_(std::make_shared<NetClientInfoHUD*>(this))
{
}

NetClientInfoHUD::~NetClientInfoHUD()
{
    // Has to precede the rest, so that a task run from now on does not reach a half-destroyed
    // window.
    self_.reset(); // queued changes find the box gone
    WindowManager::instance()->removeWindow(this);
    setClientWindow(nullptr);
    panel_.reset();
}

void NetClientInfoHUD::build()
{
    // Qualified because this class has its own setText(), which would queue a change of the inner
    // text instead of setting the frame's.
    FrameWindow::setText(screenText(""));
    loadLook(kHudSkin, "framelesswindow");
    panel_ = std::make_unique<Panel>(Rectangle(0, 0, 300, 400), this, "");
    panel_->loadLook(kHudSkin, "panel_grey");
    ComplexGridLayouter& grid = giveGrid(*panel_, {kWidth}, {kHeight});
    setSize(Vector2(kWidth, kHeight));
    setPosition(Vector2(screenSize().x - kWidth, 0));
    text_->loadLook(kHudElements, "text_status_small");
    // The text fills its cell: with the grid's usual insets the box's 20 pixels leave 10 for a
    // line of 15, and "Still Connected to Server!" broke into two lines, the second out of sight.
    Frost::ComplexGridCellInfo cell = Frost::ComplexGridCellInfo::at(0, 0);
    cell.horizontalMargin = cell.verticalMargin = 0.0f;
    panel_->addChildWindow(text_.get(), cell);
    putOnScreen(*this, *panel_, grid);
}

template <class Change> void NetClientInfoHUD::onMainThread(Change change)
{
    // The task holds a weak pointer and not this, so it may outlive the window. A successful
    // lock() keeps the boxed pointer alive but not the window, which therefore has to be destroyed
    // on the thread that runs the tasks.
    std::weak_ptr<NetClientInfoHUD*> box = self_;
    MainThreadTasks::instance().post([box, change] {
        if (std::shared_ptr<NetClientInfoHUD*> alive = box.lock())
            change(**alive);
    });
}

void NetClientInfoHUD::setText(const std::string& text)
{
    // The string is captured by value, as the caller's may be gone when the task runs.
    onMainThread([text](NetClientInfoHUD& hud) { hud.text_->setText(screenText(text)); });
}

void NetClientInfoHUD::showBox()
{
    onMainThread([](NetClientInfoHUD& hud) { hud.show(); });
}

void NetClientInfoHUD::hideBox()
{
    onMainThread([](NetClientInfoHUD& hud) { hud.hide(); });
}
