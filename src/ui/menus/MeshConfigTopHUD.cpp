/*
 * Builds the tool bar of the rider configuration: a drop-down box and two buttons below a title
 * and a caption. Everything happens in the constructor, which creates the widgets, gives them
 * their texts from the message table, places them in a grid and installs the panel as the bar's
 * client.
 */
#include "ui/menus/MeshConfigTopHUD.h"

#include "ui/dialogs/DialogSkins.h"

#include "services/GlobalMessageDatabase.h"

using namespace Frost;
using namespace Frost::dialogs;

namespace {

constexpr float kRows = 2.0f;
constexpr float kRowHeight = 30.0f;
constexpr float kBorder = 3.0f;
const char* const kButtonLook = "editorbutton";

// Uses the database unchecked, so it must exist before the bar is constructed.
std::string meshTopMessage(int id)
{
    return GlobalMessageDatabase::instance()->getMessage(id);
}

} // namespace

MeshConfigTopHUD::MeshConfigTopHUD() : MasterToolBar(kRows, kRowHeight, kBorder)
{
    pBackButton_ = std::make_unique<Button>(nullptr, GlobalMessageDatabase::toUnicode("Back"), nullptr);
    pBackButton_->loadLook(kEditorSkin, kButtonLook);
    pBackButton_->setText(meshTopMessage(1198));

    pStatisticsButton_ =
        std::make_unique<Button>(nullptr, GlobalMessageDatabase::toUnicode("Show Statistics"), nullptr);
    pStatisticsButton_->loadLook(kEditorSkin, kButtonLook);
    pStatisticsButton_->setText(meshTopMessage(2803));

    pDropDownBox_ = std::make_unique<DropDownBox>();
    pDropDownBox_->loadLook(kEditorSkin, kButtonLook);
    pDropDownBox_->setText(meshTopMessage(2804));

    pTitleText_ = std::make_unique<StaticText>(nullptr, GlobalMessageDatabase::toUnicode("Quelby Rider"));
    pConfigText_ = std::make_unique<StaticText>(nullptr, GlobalMessageDatabase::toUnicode("Rider Config"));
    pTitleText_->setText(meshTopMessage(1));
    pConfigText_->setText(meshTopMessage(2804));

    // Integer division: the columns never add up to more than the screen.
    const float column = static_cast<float>(screenWidth / kColumns);
    // Two rows of equal height. Row 0 holds the title across columns 0 and 1 and the caption in
    // column 2; row 1 holds the three controls, so at least three columns are needed. The panel
    // gets plain pointers, while the unique_ptr members keep ownership.
    setGrid(*panel, std::vector<float>(kColumns, column), {barHeight / 2, barHeight / 2});
    panel->addChildWindow(pDropDownBox_.get(), ComplexGridCellInfo::at(0, 1));
    panel->addChildWindow(pStatisticsButton_.get(), ComplexGridCellInfo::at(1, 1));
    panel->addChildWindow(pBackButton_.get(), ComplexGridCellInfo::at(2, 1));
    panel->addChildWindow(pTitleText_.get(), ComplexGridCellInfo::at(0, 0, 2));
    panel->addChildWindow(pConfigText_.get(), ComplexGridCellInfo::at(2, 0));
    installClient(*this, *panel);
}

MeshConfigTopHUD::~MeshConfigTopHUD() = default;
