#include "ui/launcher/LauncherWindow.h"

#include "core/GlobalMessageDatabase.h"
#include "frostgui/core/WindowManager.h"

using namespace Frost;

const char* const LauncherWindow::kSkinFile = "../Media/skin/data/setupclientskin2.xml";

namespace {
const char* const kFrameLook = "framelesswindow";
const Vector2 kGridGaps(2.0f, 2.0f);
} // namespace

LauncherWindow::LauncherWindow()
    : FrameWindow(Rectangle(), nullptr, ""), panel_(std::make_unique<Panel>(Rectangle(), nullptr, "")),
      layouter_(new ComplexGridLayouter(kGridGaps))
{
    panel_->setLayouter(layouter_);
}

LauncherWindow::~LauncherWindow()
{
    WindowManager::instance()->removeWindow(this);
    setClientWindow(nullptr);
    panel_.reset();
    layouter_ = nullptr;
    controls_.clear();
}

std::string LauncherWindow::caption(int id, const char* builtIn)
{
    const std::string text = GlobalMessageDatabase::instance()->getMessage(id);
    return text.empty() ? GlobalMessageDatabase::toUnicode(builtIn) : text;
}

void LauncherWindow::buildFrame(float width, float height, const std::string& panelLook,
                                const std::vector<float>& columns, const std::vector<float>& rows)
{
    loadLook(kSkinFile, kFrameLook);
    setSize(Vector2(width, height));
    setPosition(Vector2(0, 0));
    panel_->loadLook(kSkinFile, panelLook);
    layouter_->setColumnWidths(columns);
    layouter_->setRowHeights(rows);
    setText(GlobalMessageDatabase::toUnicode(""));
}

void LauncherWindow::finishBuild()
{
    setClientWindow(panel_.get());
    layoutClient();
    WindowManager::instance()->addWindow(this);
}

LauncherButton* LauncherWindow::makeButton(int id, const char* builtIn, const char* look)
{
    auto* button = own(std::make_unique<LauncherButton>(GlobalMessageDatabase::toUnicode(builtIn)));
    button->loadLook(kSkinFile, look);
    button->setText(caption(id, builtIn));
    return button;
}

StaticText* LauncherWindow::makeText(const char* builtIn, const char* look, int id)
{
    auto* label = own(std::make_unique<StaticText>(nullptr, GlobalMessageDatabase::toUnicode(builtIn)));
    label->loadLook(kSkinFile, look);
    if (id != kNoEntry)
        label->setText(caption(id, builtIn));
    return label;
}
