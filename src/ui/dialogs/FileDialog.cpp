/*
 * Builds the full-size file dialog: a three-column, seven-row grid holding the parts that the base
 * class creates. The constructor must make the panel first, then the parts, then place them, and
 * only then finish building. Browsing itself runs in FileDialogBase, which calls back here for the
 * folder behind an empty path and for the Up button.
 */
#include "ui/dialogs/FileDialog.h"

#include "ui/dialogs/DialogSkins.h"

#include "services/GlobalMessageDatabase.h"

#include <filesystem>

using namespace Frost::dialogs;

namespace Frost {

FileDialog::FileDialog(const std::string& title, const std::string& startDirectory, int mode,
                       const std::vector<std::string>& filters)
    : FileDialogBase(Rectangle(20, 50, 640, 400), GlobalMessageDatabase::toUnicode(title), mode)
{
    loadLook(kSetupSkin, "framelesswindow_client");
    panel = std::make_unique<Panel>(Rectangle(10, 10, 20, 20), this, "");
    panel->loadLook(kSetupSkin, "panel_transparent_client");
    createParts(true);

    // A zero entry takes an equal share of what the other entries leave.
    setGrid(*panel, {80, 0, 80}, {30, 30, 30, 30, 0, 30, 30});
    // The arguments are column, row and optional spans: the list at (0, 1, 2, 4) covers columns 0
    // to 1 and rows 1 to 4, beside Up, Next and Previous.
    const std::pair<Window*, ComplexGridCellInfo> cells[] = {
        {directoryLabel.get(), ComplexGridCellInfo::at(0, 0)}, {directoryBox.get(), ComplexGridCellInfo::at(1, 0)},
        {goButton.get(), ComplexGridCellInfo::at(2, 0)},       {list.get(), ComplexGridCellInfo::at(0, 1, 2, 4)},
        {upButton.get(), ComplexGridCellInfo::at(2, 1)},       {nextButton.get(), ComplexGridCellInfo::at(2, 2)},
        {previousButton.get(), ComplexGridCellInfo::at(2, 3)}, {fileNameLabel.get(), ComplexGridCellInfo::at(0, 5)},
        {fileNameBox.get(), ComplexGridCellInfo::at(1, 5)},    {okButton.get(), ComplexGridCellInfo::at(2, 5)},
        {filterLabel.get(), ComplexGridCellInfo::at(0, 6)},    {filterBox.get(), ComplexGridCellInfo::at(1, 6)},
        {cancelButton.get(), ComplexGridCellInfo::at(2, 6)},
    };
    for (const auto& [window, cell] : cells)
        panel->addChildWindow(window, cell);
    // Runs last, since it lays out the placed parts and opens the first folder.
    finishBuilding(filters, startDirectory);
}

FileDialog::~FileDialog() = default;

std::string FileDialog::emptyPathFolder() const
{
    // With an error code, a failing lookup yields an empty string instead of an exception.
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

void FileDialog::onUp()
{
    // An empty path also equals its own empty root path, so the check below excludes it
    // explicitly; otherwise Up would do nothing there.
    const std::string current = currentDirectory();
    const std::filesystem::path folder(current);
    // A root has no parent; anything else goes up, a single relative component to the current
    // folder.
    if (!current.empty() && folder.lexically_normal() == folder.root_path())
        return;
    selectDirectory(FileListing::parentPath(current));
}

} // namespace Frost
