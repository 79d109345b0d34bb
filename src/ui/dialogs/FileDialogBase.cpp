/*
 * Holds the behaviour the file dialogs share: creating the parts, connecting them and browsing
 * folders. The text of the directory box is the current directory, and navigation works by
 * changing it. Its textChanged signal leads to openDirectory(), which refills entries_ and the
 * visible list. A derived constructor creates the panel, calls createParts(), places the parts it
 * wants to show and ends with finishBuilding().
 */
#include "ui/dialogs/FileDialog.h"

#include "utils/Log.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/WindowManager.h"

#include <cstdio>
#include <filesystem>

namespace Frost {

namespace {

const char* const kAllFiles = "All Files, *.*";

// Widget text is kept as byte pairs in a std::string. Text going into a list or box passes through
// here, and text read back must go through plain() before it is used as a path or filter.
std::string unicode(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

std::string plain(const std::string& bytePairs)
{
    return GlobalMessageDatabase::toAscii(bytePairs);
}

std::unique_ptr<Button> makeButton(Panel* parent, const char* caption, bool convert)
{
    return std::make_unique<Button>(parent, convert ? unicode(caption) : std::string(caption), nullptr);
}

} // namespace

FileDialogBase::FileDialogBase(const Rectangle& rectangle, const std::string& title, int mode)
    : FrameWindow(rectangle, nullptr, title), mode_(mode)
{
}

FileDialogBase::~FileDialogBase()
{
    // The window must let go of the panel before the panel's owning pointer destroys it; the
    // FrameWindow destructor runs only after that.
    setClientWindow(nullptr);
}

// Needs panel to exist, as it becomes the parent of each part. Nothing is placed in the grid here;
// a part the derived class leaves out still holds its text and selection.
void FileDialogBase::createParts(bool convertAllCaptions)
{
    const Rectangle boxRectangle(10, 10, 20, 20);
    list = std::make_unique<ListBox>(panel.get(), boxRectangle);
    panel->setLayouter(new ComplexGridLayouter(Vector2(2.0f, 2.0f)));

    auto label = [&](const char* caption) {
        return std::make_unique<StaticText>(panel.get(), convertAllCaptions ? unicode(caption) : std::string(caption));
    };
    directoryLabel = label("Directory");
    fileNameLabel = label("File Name");
    filterLabel = label("Filter");
    directoryBox = std::make_unique<ComboBox>(panel.get(), boxRectangle);
    filterBox = std::make_unique<ComboBox>(panel.get(), boxRectangle);
    fileNameBox = std::make_unique<ComboBox>(panel.get(), boxRectangle);

    // These three captions are converted whatever the flag says; the labels and the remaining
    // buttons follow it.
    goButton = makeButton(panel.get(), "Go", true);
    upButton = makeButton(panel.get(), "Up", true);
    nextButton = makeButton(panel.get(), "Next", true);
    previousButton = makeButton(panel.get(), "Previous", convertAllCaptions);
    okButton = makeButton(panel.get(), "OK", convertAllCaptions);
    cancelButton = makeButton(panel.get(), "Cancel", convertAllCaptions);
}

void FileDialogBase::finishBuilding(const std::vector<std::string>& filters, const std::string& startDirectory)
{
    setClientWindow(panel.get());
    layoutClient();
    panel->layouter()->layout(panel.get());
    // Must come before the boxes are filled, because the start directory gets listed only through
    // the directory box's textChanged signal.
    connectParts();
    // Filters come before the start directory, since openDirectory() reads the filter box when it
    // lists a folder.
    addFilters(filters);
    openStartDirectory(startDirectory);
}

void FileDialogBase::connectParts()
{
    // Go has no meaning yet: it is shown but not connected.
    directoryBox->textChanged.connect(this, &FileDialogBase::onDirectoryText);
    filterBox->textChanged.connect(this, &FileDialogBase::onFilterChanged);
    list->selectionChanged.connect(this, &FileDialogBase::onListClick);
    upButton->clicked.connect(this, &FileDialogBase::onUp);
    nextButton->clicked.connect(this, &FileDialogBase::onNext);
    previousButton->clicked.connect(this, &FileDialogBase::onPrevious);
    okButton->clicked.connect(this, &FileDialogBase::onOk);
    cancelButton->clicked.connect(this, &FileDialogBase::onCancel);
}

void FileDialogBase::addFilters(const std::vector<std::string>& filters)
{
    for (const std::string& filter : filters)
        filterBox->addString(unicode(filter));
    // Added last, so index 0 is the caller's first filter. With no filters given, index 0 is this
    // entry, and the box is never empty.
    filterBox->addString(unicode(kAllFiles));
    filterBox->setSelectedIndex(0);
}

void FileDialogBase::openStartDirectory(const std::string& startDirectory)
{
    std::string start = startDirectory;
    if (start.empty()) {
        std::error_code error;
        start = std::filesystem::current_path(error).string();
    }
    selectDirectory(start);
    // Mode 1 only hides these parts. The filter box is still read for each listing, and the mode
    // is also passed on to listDirectory().
    if (mode_ == 1) {
        fileNameLabel->hide();
        fileNameBox->hide();
        filterLabel->hide();
        filterBox->hide();
    }
}

// Does not list anything itself: the changed text comes back through onDirectoryText(), which
// opens the folder.
void FileDialogBase::selectDirectory(const std::string& path)
{
    directoryBox->selectString(unicode(path));
}

std::string FileDialogBase::currentDirectory() const
{
    return plain(directoryBox->text());
}

// Follows the path operator's rules: "/a" and "b" give "/a/b", an empty file name gives "/a/", and
// an absolute file name replaces the directory altogether.
std::string FileDialogBase::fullPath() const
{
    return (std::filesystem::path(currentDirectory()) / plain(fileNameBox->text())).string();
}

void FileDialogBase::onDirectoryText(const std::string& bytePairs)
{
    openDirectory(plain(bytePairs));
}

void FileDialogBase::onFilterChanged(const std::string&)
{
    openDirectory(currentDirectory());
}

void FileDialogBase::openDirectory(const std::string& requested)
{
    const bool report = reportsSteps();
    if (report)
        logOutput(LOG_DEBUG, "NEW DIR %s\n", requested.c_str());
    // The fallback folder is used only for the listing; the directory box keeps its empty text.
    const std::string path = requested.empty() ? emptyPathFolder() : requested;
    if (report)
        logOutput(LOG_DEBUG, " directoryPath %s\n", path.c_str());

    FileListing::Listing listing = FileListing::listDirectory(path, mode_, plain(filterBox->text()));
    // An inaccessible folder is logged but does not stop the method: the list is still replaced by
    // whatever entries came back.
    if (!listing.accessible)
        logOutput(LOG_ERROR, "ERROR FILE PATH NOT ACCESSIBLE\n");
    if (listing.refusedNames > 0)
        logOutput(LOG_ERROR, "%d entries of %s left out: their names cannot name a file of the folder\n",
                  listing.refusedNames, path.c_str());
    std::fflush(stdout);

    // Rows are added in the order of entries_, so a row number is also an index into entries_.
    // onListClick() depends on this, so sorting or filtering only one of the two would open the
    // wrong entry.
    entries_ = std::move(listing.entries);
    list->clear();
    for (const DirectoryEntry& entry : entries_)
        list->addString(unicode(entry.displayName()));
    // The old name belonged to the previous listing and would otherwise be joined to the new
    // folder by fullPath().
    fileNameBox->setText(unicode(""));
    const std::string shown = currentDirectory();
    directoryOpened.emit(shown);
}

void FileDialogBase::onListClick(int index)
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return;
    // A copy, because changing the directory or notifying listeners can refill entries_ and
    // invalidate a reference into it.
    const DirectoryEntry entry = entries_[static_cast<std::size_t>(index)];
    if (!entry.isDirectory) {
        fileNameBox->selectString(unicode(entry.name));
        fileSelected.emit(entry.name);
        return;
    }
    // An empty result means the name does not lead to a folder inside the current one, so the
    // dialog stays where it is.
    const std::string child = FileListing::childPath(currentDirectory(), entry.name);
    if (child.empty()) {
        logOutput(LOG_PROGRESS, "%s is not a folder inside %s: not opened\n", entry.name.c_str(),
                  currentDirectory().c_str());
        std::fflush(stdout);
        return;
    }
    selectDirectory(child);
}

void FileDialogBase::onNext()
{
    const int i = directoryBox->selectedIndex();
    // Moves through the directory box's entries and stops at the end: with 3 entries, index 2
    // stays put. A negative index, with nothing selected, is ignored.
    if (i >= 0 && i < static_cast<int>(directoryBox->count()) - 1)
        directoryBox->setSelectedIndex(static_cast<unsigned>(i + 1));
}

void FileDialogBase::onPrevious()
{
    const int i = directoryBox->selectedIndex();
    if (i > 0 && i < static_cast<int>(directoryBox->count()))
        directoryBox->setSelectedIndex(static_cast<unsigned>(i - 1));
}

void FileDialogBase::onOk()
{
    // Hidden before the signal, so listeners run with the dialog already closed; the parts keep
    // their text, and fullPath() can still be called.
    hide();
    accepted.emit();
}

void FileDialogBase::onCancel()
{
    hide();
    cancelled.emit();
}

} // namespace Frost
