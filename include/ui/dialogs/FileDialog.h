#pragma once
// Two file pickers that browse the file system and report the user's choice through signals.
//
// FileDialogLight (the launcher's playlist picker) shows the listed folder's entries, folders
// first in brackets, and an Up button; FileDialog adds labelled directory, file-name and filter
// boxes and Go, Up, Next, Previous, OK and Cancel buttons. Both keep the current folder in a
// combo box whose drop-down list is the history of visited folders (Next and Previous walk it);
// every change of that folder lists it anew.
//
// Paths are POSIX paths. Each list row keeps the entry's real name and whether it is a folder;
// the brackets are only shown. A click on a folder descends into that direct child of the listed
// folder; a click on a file emits fileSelected with its bare name. Entries whose names cannot
// name a file of the folder (".", "..", empty, holding "/" or control characters) are left out.
// A folder that is missing or cannot be read gives "ERROR FILE PATH NOT ACCESSIBLE" on standard
// output, an empty list, and still directoryOpened.
//
// Mode 1 lists folders only and hides the file-name and filter rows. A filter text accepts a file
// when one of its ".ext" tokens (ended by any of ";,(){}[]: \t\n\r\\/") equals the file's
// extension (from its last dot, case-sensitive) or is ".*".

#include "frostgui/core/Button.h"
#include "frostgui/core/ComboBox.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <memory>
#include <string>
#include <vector>

namespace Frost {

struct DirectoryEntry {
    std::string name; // the real name
    bool isDirectory = false;
    // "[name]" for a folder, the name for a file.
    std::string displayName() const { return isDirectory ? "[" + name + "]" : name; }
};

namespace FileListing {
// The result of listing one folder.
struct Listing {
    std::vector<DirectoryEntry> entries; // folders first, each group in byte order of its display name
    bool accessible = true;
    int refusedNames = 0; // entries left out for their names
};
bool passesFilter(const std::string& fileName, const std::string& filterText);
// Not ".", "..", empty, and no "/", NUL or control character.
bool isListableName(const std::string& name);
// Lists folders and (outside mode 1) the files that pass the filter.
Listing listDirectory(const std::string& path, int mode, const std::string& filterText);
// The folder above, or empty at a root or for a single relative component.
std::string parentPath(const std::string& path);
// The path of the child `name` of `folder`, or empty when it would not be a direct child.
std::string childPath(const std::string& folder, const std::string& name);
} // namespace FileListing

class FileDialogBase : public FrameWindow {
  public:
    ~FileDialogBase() override;

    Signal0 accepted;  // OK (the dialog has hidden itself)
    Signal0 cancelled; // Cancel (the dialog has hidden itself)
    Signal1<const std::string&> fileSelected;
    Signal1<const std::string&> directoryOpened;

    // Lists the folder (plain text) into the list; an empty path is the light dialog's "/" and
    // the full dialog's current folder.
    void openDirectory(const std::string& path);
    // The folder shown (plain text).
    std::string currentDirectory() const;
    // The folder joined with the last clicked file name.
    std::string fullPath() const;
    // Selects the folder in the history (adding it when new), which lists it.
    void selectDirectory(const std::string& path);

    const std::vector<DirectoryEntry>& entries() const { return entries_; }
    int mode() const { return mode_; }
    ListBox& listBox() { return *list; }
    ComboBox& directories() { return *directoryBox; }
    ComboBox& filters() { return *filterBox; }
    ComboBox& fileNames() { return *fileNameBox; }
    Button& up() { return *upButton; }
    Button& next() { return *nextButton; }
    Button& previous() { return *previousButton; }
    Button& ok() { return *okButton; }
    Button& cancel() { return *cancelButton; }
    Panel& clientPanel() { return *panel; }

    void onListClick(int index);
    virtual void onUp() = 0;
    void onNext();
    void onPrevious();
    void onOk();
    void onCancel();

  protected:
    FileDialogBase(const Rectangle& rectangle, const std::string& title, int mode);
    // The labels, boxes and buttons with the panel as parent (captions converted or plain).
    void createParts(bool convertAllCaptions);
    // Once the grid is filled: the panel becomes the client, the parts are connected, the filters
    // listed (which lists the empty path once) and the start folder opened.
    void finishBuilding(const std::vector<std::string>& filters, const std::string& startDirectory);
    // An empty path lists this folder.
    virtual std::string emptyPathFolder() const = 0;
    // The light dialog reports its steps on standard output.
    virtual bool reportsSteps() const = 0;

    std::unique_ptr<Panel> panel;
    std::unique_ptr<ListBox> list;
    std::unique_ptr<StaticText> directoryLabel, fileNameLabel, filterLabel;
    std::unique_ptr<ComboBox> directoryBox, filterBox, fileNameBox;
    std::unique_ptr<Button> goButton, upButton, nextButton, previousButton, okButton, cancelButton;
    int mode_;

  private:
    void connectParts();
    void addFilters(const std::vector<std::string>& filters);
    void openStartDirectory(const std::string& startDirectory);
    void onDirectoryText(const std::string& bytePairs);
    void onFilterChanged(const std::string& bytePairs);

    std::vector<DirectoryEntry> entries_;
};

class FileDialogLight : public FileDialogBase {
  public:
    // Built visible at (0, 0), not registered with the window manager: its owner places and
    // shows it. An empty start folder is the process's current folder.
    FileDialogLight(const std::string& title, const std::string& startDirectory, int mode,
                    const std::vector<std::string>& filters);
    ~FileDialogLight() override;

    // Up from a root (or a single relative component) writes " is base / allready  ".
    void onUp() override;

  protected:
    std::string emptyPathFolder() const override { return "/"; }
    bool reportsSteps() const override { return true; }
};

class FileDialog : public FileDialogBase {
  public:
    // The title is plain text.
    FileDialog(const std::string& title, const std::string& startDirectory, int mode,
               const std::vector<std::string>& filters);
    ~FileDialog() override;

    // Up from a root changes nothing; a relative single component goes to the current folder.
    void onUp() override;

  protected:
    std::string emptyPathFolder() const override;
    bool reportsSteps() const override { return false; }
};

} // namespace Frost
