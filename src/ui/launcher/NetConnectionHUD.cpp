/*
 * Builds the small connection box: two message lines with an empty one between them, and a cancel
 * button wired to onCancel. The owner is only stored here, as an untyped pointer.
 */
#include "ui/launcher/NetConnectionHUD.h"

#include "LauncherLooks.h"

using namespace Frost;

namespace {

constexpr int kConnectionCancelText = 1413;

constexpr float kConnectionWidth = 200, kConnectionHeight = 150, kConnectionRow = 30;
const Vector2 kPosition(50, 100);
constexpr int kConnectionColumns = 3, kConnectionRows = 5;

} // namespace

NetConnectionHUD::NetConnectionHUD(void* owner) : pOwner_(owner)
{
    // Three equal columns share the width of 200, and five rows of 30 fill the height of 150.
    buildFrame(kConnectionWidth, kConnectionHeight, launcherlook::kNeutralPanel,
               std::vector<float>(kConnectionColumns, kConnectionWidth / kConnectionColumns),
               std::vector<float>(kConnectionRows, kConnectionRow));
    // Must follow buildFrame, which moves the window to (0, 0).
    setPosition(kPosition);
    firstLine_ = makeText("Connected FIX", launcherlook::kText);
    emptyLine_ = makeText("", launcherlook::kText);
    secondLine_ = makeText("Connected FIX", launcherlook::kText);
    cancelButton_ = makeButton(kConnectionCancelText, "Cancel", launcherlook::kSetupButton);
    cancelButton_->pressedOnce.connect(this, &NetConnectionHUD::onCancel);

    panel().addChildWindow(firstLine_, ComplexGridCellInfo::at(0, 0, kConnectionColumns));
    panel().addChildWindow(emptyLine_, ComplexGridCellInfo::at(0, 1, kConnectionColumns));
    panel().addChildWindow(secondLine_, ComplexGridCellInfo::at(0, 2, kConnectionColumns));
    // Column 1 of row 4 is the middle of the bottom row.
    panel().addChildWindow(cancelButton_, ComplexGridCellInfo::at(1, 4));
    navigator().addButton(cancelButton_);
    finishBuild();
}

NetConnectionHUD::~NetConnectionHUD() = default;
