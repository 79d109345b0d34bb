/*
 * Builds a reduced file dialog that shows just the Up button and the list. The directory, filter
 * and file-name boxes are created but not placed, because the base class keeps its browsing state
 * in them. A click on a folder or on Up therefore takes the same path through the directory box as
 * in the full dialog.
 */
#include "ui/dialogs/FileDialog.h"

#include "utils/Log.h"

#include "ui/dialogs/DialogSkins.h"

#include <cstdio>

using namespace Frost::dialogs;

namespace Frost {

FileDialogLight::FileDialogLight(const std::string& title, const std::string& startDirectory, int mode,
                                 const std::vector<std::string>& filters)
    : FileDialogBase(Rectangle(0, 0, 100, 100), title, mode)
{
    loadLook(kSetupSkin2, "framelesswindow");
    panel = std::make_unique<Panel>(Rectangle(10, 10, 20, 20), this, "");
    panel->loadLook(kSetupSkin2, "panel_transparent");
    createParts(false);
    list->loadLook(kSetupSkin2, "text");
    upButton->loadLook(kSetupSkin2, "setupbutton");

    // Only Up and the list are shown; the other parts keep the dialog's state.
    setGrid(*panel, {50, 50, 50, 100}, {30, 130});
    // Up spans the first two columns, 50 + 50 = 100, and the list below spans all four, 250 in
    // total.
    panel->addChildWindow(upButton.get(), ComplexGridCellInfo::at(0, 0, 2));
    panel->addChildWindow(list.get(), ComplexGridCellInfo::at(0, 1, 4));
    finishBuilding(filters, startDirectory);
}

FileDialogLight::~FileDialogLight() = default;

void FileDialogLight::onUp()
{
    const std::string current = currentDirectory();
    // An empty parent means there is nowhere further up, so the current folder stays open.
    const std::string parent = FileListing::parentPath(current);
    logOutput(LOG_DEBUG, " ON UP PRESSED %s\n", current.c_str());
    logOutput(LOG_DEBUG, " ON UP PRESSED %s\n", parent.c_str());
    if (parent.empty())
        logOutput(LOG_DEBUG, " is base / allready  \n");
    std::fflush(stdout);
    if (!parent.empty())
        selectDirectory(parent);
}

} // namespace Frost
