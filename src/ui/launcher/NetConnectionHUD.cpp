#include "ui/launcher/NetConnectionHUD.h"

using namespace Frost;

namespace {

constexpr int kCancelText = 1413;
const char* const kPanelLook = "panel_neutral";
const char* const kTextLook = "text";
const char* const kButtonLook = "setupbutton";

constexpr float kWidth = 200, kHeight = 150, kRow = 30;
const Vector2 kPosition(50, 100);
constexpr int kColumns = 3, kRows = 5;

} // namespace

NetConnectionHUD::NetConnectionHUD(void* owner) : pOwner_(owner)
{
    buildFrame(kWidth, kHeight, kPanelLook, std::vector<float>(kColumns, kWidth / kColumns),
               std::vector<float>(kRows, kRow));
    setPosition(kPosition);
    firstLine_ = makeText("Connected FIX", kTextLook);
    emptyLine_ = makeText("", kTextLook);
    secondLine_ = makeText("Connected FIX", kTextLook);
    cancelButton_ = makeButton(kCancelText, "Cancel", kButtonLook);
    cancelButton_->pressedOnce.connect(this, &NetConnectionHUD::onCancel);

    panel().addChildWindow(firstLine_, ComplexGridCellInfo::at(0, 0, kColumns));
    panel().addChildWindow(emptyLine_, ComplexGridCellInfo::at(0, 1, kColumns));
    panel().addChildWindow(secondLine_, ComplexGridCellInfo::at(0, 2, kColumns));
    panel().addChildWindow(cancelButton_, ComplexGridCellInfo::at(1, 4));
    navigator().addButton(cancelButton_);
    finishBuild();
}

NetConnectionHUD::~NetConnectionHUD() = default;
