#include "ui/launcher/NetConnectionHUD.h"

using namespace Frost;

namespace {

constexpr int kConnectionCancelText = 1413;
const char* const kConnectionPanelLook = "panel_neutral";
const char* const kConnectionTextLook = "text";
const char* const kConnectionButtonLook = "setupbutton";

constexpr float kConnectionWidth = 200, kConnectionHeight = 150, kConnectionRow = 30;
const Vector2 kPosition(50, 100);
constexpr int kConnectionColumns = 3, kConnectionRows = 5;

} // namespace

NetConnectionHUD::NetConnectionHUD(void* owner) : pOwner_(owner)
{
    buildFrame(kConnectionWidth, kConnectionHeight, kConnectionPanelLook,
               std::vector<float>(kConnectionColumns, kConnectionWidth / kConnectionColumns),
               std::vector<float>(kConnectionRows, kConnectionRow));
    setPosition(kPosition);
    firstLine_ = makeText("Connected FIX", kConnectionTextLook);
    emptyLine_ = makeText("", kConnectionTextLook);
    secondLine_ = makeText("Connected FIX", kConnectionTextLook);
    cancelButton_ = makeButton(kConnectionCancelText, "Cancel", kConnectionButtonLook);
    cancelButton_->pressedOnce.connect(this, &NetConnectionHUD::onCancel);

    panel().addChildWindow(firstLine_, ComplexGridCellInfo::at(0, 0, kConnectionColumns));
    panel().addChildWindow(emptyLine_, ComplexGridCellInfo::at(0, 1, kConnectionColumns));
    panel().addChildWindow(secondLine_, ComplexGridCellInfo::at(0, 2, kConnectionColumns));
    panel().addChildWindow(cancelButton_, ComplexGridCellInfo::at(1, 4));
    navigator().addButton(cancelButton_);
    finishBuild();
}

NetConnectionHUD::~NetConnectionHUD() = default;
