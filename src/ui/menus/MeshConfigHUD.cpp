#include "ui/menus/MeshConfigHUD.h"

#include "ui/dialogs/DialogSkins.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/Layouter.h"
#include "frostgui/core/WindowManager.h"

using namespace Frost;
using namespace Frost::dialogs;

namespace {

constexpr float kW = MeshConfigHUD::kContentWidth;
constexpr float kRow = MeshConfigHUD::kRowHeight;
constexpr float kB = MeshConfigHUD::kBorder;
constexpr int kMeshHorizontal = 0;
constexpr int kCategoryRows = 11;
// The grid layouters' gap at each edge of a panel.
constexpr float kGap = 2.0f;
// The share of a row the rider's name (statistics panel) and the category labels take. The
// name needs room for "Rider: " and twelve characters; a category spin box shows an item name
// and its counter, so the labels get the smaller share that still holds "Glass Retainers:".
constexpr float kNameShare = 0.64f;
constexpr float kLabelShare = 0.4f;
// Looks of the name, the labels and the spin boxes: in these columns the headline face cannot
// hold a twelve-character rider name or "Glass Retainers:", nor the body face at 14 pixels both
// that label and an item name such as "- not specified -", nor "Rider Progress" and "Delete
// Rider" in their buttons. The name takes the smaller headline face; the labels, the spin boxes
// and the buttons the 12-pixel body face.
const char* const kNameLook = "TEXTBIG";
const char* const kLabelLook = "TEXT_LEFTALIGNED";
const char* const kSpinLook = "TEXTSMALL";
const char* const kMeshButtonLook = "BUTTONSMALL";

struct CategoryInfo {
    const char* name;
    const char* label;
    int textId;
    int row; // -1: not shown
};

// In the order of the slots.
const CategoryInfo kCategories[MeshConfigHUD::kCategorySlots] = {
    {"Category", "Category:", 2813, -1},
    {"Head", "Headgears:", 2814, 0},
    {"Jacket", "Jackets:", 2815, 3},
    {"Jacketdep", "Skirts:", 2816, 4},
    {"Pants", "Pants:", 2817, 5},
    {"Backbag", "Backbags:", 2818, 7},
    {"Binding", "Bindings:", 2819, 8},
    {"Board", "Boards:", 2820, 9},
    {"Funassets", "Fun Assets:", 2821, -1},
    {"Glasses", "Glasses:", 2822, 1},
    {"Glassesdep", "Glass Retainers:", 2823, 2},
    {"BootGlove", "Boots & Gloves:", 2824, 6},
};

const char* const kStatLabels[MeshConfigHUD::kStatCount] = {"Impact Protection:", "Board Handling:", "Board Speed:"};
// Entries of the text table for the texts above and the captions below that it did not name
// (English where the table has none).
constexpr int kConfigFirstStatLabelText = 2833;
constexpr int kConfigTitleText = 2830;
constexpr int kConfigDeleteRiderText = 2831;
constexpr int kConfigRiderProgressText = 2832;
constexpr int kConfigCancelText = 1413;

std::string meshConfigBytePairs(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

// Entry id of the text table (empty when the table has none).
std::string meshConfigMessage(int id)
{
    return GlobalMessageDatabase::instance()->getMessage(id);
}

template <class W> void applyLook(W& widget, const char* name)
{
    widget.loadLook(kDefaultSkin, name);
}

std::unique_ptr<PressButton> button(const char* caption)
{
    auto b = std::make_unique<PressButton>(meshConfigBytePairs(caption));
    applyLook(*b, kMeshButtonLook);
    return b;
}

std::unique_ptr<Panel> sizedPanel(float width, float height)
{
    auto panel = gridPanel(nullptr, kDefaultSkin, "PANELNORMAL");
    panel->setSize(Vector2(width, height));
    return panel;
}

} // namespace

int MeshConfigHUD::categoryRow(int slot)
{
    return slot >= 0 && slot < kCategorySlots ? kCategories[slot].row : -1;
}

const char* MeshConfigHUD::categoryName(int slot)
{
    return slot >= 0 && slot < kCategorySlots ? kCategories[slot].name : "";
}

MeshConfigHUD::MeshConfigHUD()
    : FrameWindow(Rectangle(), nullptr, localizedText(kConfigTitleText, "Rider Configurator"))
{
    const Vector2 screen = WindowManager::instance()->screenSize();

    statisticsPanel_ = sizedPanel(kW, 120.0f);
    categoryPanel_ = sizedPanel(kW, 300.0f);
    buttonPanel_ = sizedPanel(kW, 60.0f);
    outerPanel_ = sizedPanel(kW + kB, 432.0f);

    hide(); // before the look: a window never shown has no fade-out to run
    loadLook(kDefaultSkin, "WINDOWFRAMED");
    setSize(Vector2(kContentWidth, kContentHeight + 30.0f));
    enableMoving();
    setPosition(Vector2(screen.x - kContentWidth, 0.0f));

    buildWidgets();
    fillPanels();
    installClient(*this, *outerPanel_);
    setCaptions();
}

MeshConfigHUD::~MeshConfigHUD()
{
    setClientWindow(nullptr);
}

void MeshConfigHUD::buildWidgets()
{
    pOkButton_ = button("Ok");
    pCancelButton_ = button("Cancel");
    pNewRiderButton_ = button("New Rider");
    pSelectRiderButton_ = button("Select Rider");
    pDeleteRiderButton_ = button("New Rider");
    pRiderProgressButton_ = button("New Rider");
    pResetButton_ = button("Reset");

    pRiderName_ = std::make_unique<StaticText>(nullptr, meshConfigBytePairs("Rider: NoBody"));
    applyLook(*pRiderName_, kNameLook);
    const char* const statTexts[kStatCount] = {"Statistics:", "Level:", "Level:"};
    for (int i = 0; i < kStatCount; ++i) {
        pStatLabel_[i] = std::make_unique<StaticText>(nullptr, meshConfigBytePairs(statTexts[i]));
        applyLook(*pStatLabel_[i], "TEXT");
        pStatBar_[i] = std::make_unique<ProgressBar>(nullptr, Rectangle(), kMeshHorizontal);
        applyLook(*pStatBar_[i], "PROGRESSBAR");
    }
    const std::string spinCaption = meshConfigMessage(2812);
    for (int c = 0; c < kCategorySlots; ++c) {
        pCategoryLabel_[c] = std::make_unique<StaticText>(nullptr, meshConfigBytePairs(kCategories[c].label));
        applyLook(*pCategoryLabel_[c], kLabelLook);
        pCategorySpin_[c] = std::make_unique<UpDownSpinBox>(nullptr, spinCaption, 0);
        applyLook(*pCategorySpin_[c], kSpinLook);
    }
}

void MeshConfigHUD::fillPanels()
{
    // The columns share what the frame's client area leaves inside the outer and inner panels'
    // gaps: columns summed to the content width would run past the frame's borders, and the
    // grid would cut the last column (the "Delete Rider" and "Cancel" buttons) short.
    const float outerWidth = clientRectangle().width;
    const float w = outerWidth - 4.0f * kGap;
    statisticsPanel_->setSize(Vector2(w, statisticsPanel_->size().y));
    categoryPanel_->setSize(Vector2(w, categoryPanel_->size().y));
    buttonPanel_->setSize(Vector2(w, buttonPanel_->size().y));
    outerPanel_->setSize(Vector2(outerWidth, outerPanel_->size().y));
    const float inner = w - 2.0f * kGap;

    setGrid(*statisticsPanel_, {inner * kNameShare, inner * (1.0f - kNameShare)}, {kRow, kRow, kRow});
    statisticsPanel_->addChildWindow(pRiderName_.get(), ComplexGridCellInfo::at(0, 0));
    statisticsPanel_->addChildWindow(pRiderProgressButton_.get(), ComplexGridCellInfo::at(1, 0));
    for (int i = 0; i < kStatCount; ++i) {
        statisticsPanel_->addChildWindow(pStatLabel_[i].get(), ComplexGridCellInfo::at(0, i + 1));
        statisticsPanel_->addChildWindow(pStatBar_[i].get(), ComplexGridCellInfo::at(1, i + 1));
    }
    statisticsPanel_->layouter()->layout(statisticsPanel_.get());

    setGrid(*categoryPanel_, {inner * kLabelShare, inner * (1.0f - kLabelShare)},
            std::vector<float>(kCategoryRows, kRow));
    for (int c = 0; c < kCategorySlots; ++c) {
        const int row = kCategories[c].row;
        if (row < 0)
            continue;
        categoryPanel_->addChildWindow(pCategoryLabel_[c].get(), ComplexGridCellInfo::at(0, row));
        categoryPanel_->addChildWindow(pCategorySpin_[c].get(), ComplexGridCellInfo::at(1, row));
    }
    categoryPanel_->layouter()->layout(categoryPanel_.get());

    setGrid(*buttonPanel_, std::vector<float>(6, inner / 6), {kRow, kRow});
    buttonPanel_->addChildWindow(pNewRiderButton_.get(), ComplexGridCellInfo::at(0, 0, 2));
    buttonPanel_->addChildWindow(pSelectRiderButton_.get(), ComplexGridCellInfo::at(2, 0, 2));
    buttonPanel_->addChildWindow(pDeleteRiderButton_.get(), ComplexGridCellInfo::at(4, 0, 2));
    buttonPanel_->addChildWindow(pOkButton_.get(), ComplexGridCellInfo::at(0, 1, 2));
    // The free middle cell of the second row resets the outfit.
    buttonPanel_->addChildWindow(pResetButton_.get(), ComplexGridCellInfo::at(2, 1, 2));
    buttonPanel_->addChildWindow(pCancelButton_.get(), ComplexGridCellInfo::at(4, 1, 2));
    buttonPanel_->layouter()->layout(buttonPanel_.get());

    setGrid(*outerPanel_, {w}, {kB * 3 + kRow * 4, kB * 3 + kRow * 10, kB * 3 + kRow * 2});
    outerPanel_->addChildWindow(statisticsPanel_.get(), ComplexGridCellInfo::at(0, 0));
    outerPanel_->addChildWindow(categoryPanel_.get(), ComplexGridCellInfo::at(0, 1));
    outerPanel_->addChildWindow(buttonPanel_.get(), ComplexGridCellInfo::at(0, 2));
}

void MeshConfigHUD::setCaptions()
{
    pRiderName_->setText(meshConfigMessage(2809));
    pStatLabel_[0]->setText(meshConfigMessage(2810));
    pStatLabel_[1]->setText(meshConfigMessage(2811));
    for (int c = 0; c < kCategorySlots; ++c)
        pCategoryLabel_[c]->setText(meshConfigMessage(kCategories[c].textId));
    pNewRiderButton_->setText(meshConfigMessage(2805));
    pSelectRiderButton_->setText(meshConfigMessage(2807));
    pDeleteRiderButton_->setText(localizedText(kConfigDeleteRiderText, "Delete Rider"));
    pRiderProgressButton_->setText(localizedText(kConfigRiderProgressText, "Rider Progress"));
    pOkButton_->setText(meshConfigMessage(1504));
    pCancelButton_->setText(localizedText(kConfigCancelText, "Cancel"));
    pResetButton_->setText(meshConfigMessage(2806));
}

void MeshConfigHUD::onShow()
{
    raiseWithoutFade(*this);
}

void MeshConfigHUD::setBarValue(float value)
{
    pStatBar_[0]->value = value;
}

void MeshConfigHUD::labelStatistics()
{
    for (int i = 0; i < kStatCount; ++i)
        pStatLabel_[i]->setText(localizedText(kConfigFirstStatLabelText + i, kStatLabels[i]));
}

void MeshConfigHUD::showBoardStats(float impact, float handling, float speed)
{
    labelStatistics();
    // -1 keeps a bar: the board statistics leave the impact protection to the progress.
    if (handling != -1.0f)
        pStatBar_[1]->value = handling;
    if (speed != -1.0f)
        pStatBar_[2]->value = speed;
    if (impact != -1.0f)
        pStatBar_[0]->value = impact;
}

void MeshConfigHUD::showRiderStats(const std::string& riderName)
{
    pRiderName_->setText(meshConfigMessage(2825) + meshConfigBytePairs(riderName));
    labelStatistics();
}
