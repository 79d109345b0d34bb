#pragma once
// The launcher's playlist window: the player picks a starting point ("/" or the home folder) in
// a drop-down box, walks its folders in a picker that offers only ".m3u" files and picks a
// playlist; the window checks that the file exists, shows its full path and stores file name
// and folder in the setup record. An entry field takes an MP3 stream address (kept in the field
// only; the game plays no streams).
//
// The picker works on absolute paths: the working directory, on which every "../Media/" path
// depends, never changes here.

#include "frostgui/core/EditField.h"
#include "frostgui/core/StaticText.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/launcher/LauncherButton.h"
#include "ui/launcher/LauncherWindow.h"
#include "ui/widgets/QbComboBox.h"

#include <string>
#include <vector>

class SetupClient;

class SetupClientPlaylistHUD : public LauncherWindow {
  public:
    // The picker's file filters, shared by every playlist window: each construction appends
    // ".m3u".
    static std::vector<std::string>& fileExtensions();

    // Builds the window in the launcher's window size and registers it.
    explicit SetupClientPlaylistHUD(SetupClient* launcher);
    ~SetupClientPlaylistHUD() override;

    // Every showing lists the starting points anew in the drive box (and logs them).
    void onShow() override;
    void refresh() { onShow(); }
    // The picker opens that starting point; a text the box does not offer changes nothing.
    void onDriveSelected(const std::string& bytePairs);
    // A file picked in the picker's folder: stored (name, and folder with one trailing "/") and
    // shown with its full path; a file that is gone meanwhile logs " ERROR: file does not exist "
    // and changes nothing.
    void onFileSelected(const std::string& fileName);
    // The picker goes back to its first folder; the setup menu replaces this window.
    void onExit();

    const std::vector<std::string>& drives() const { return drives_; }
    const std::string& savedDirectory() const { return savedDirectory_; }
    Frost::QbComboBox& driveBox() { return *driveBox_; }
    Frost::FileDialogLight& fileDialog() { return *fileDialog_; }
    Frost::EditField& m3uField() { return *m3uField_; }
    Frost::EditField& streamField() { return *streamField_; }
    LauncherButton& exitButton() { return *exitButton_; }

  private:
    std::string savedDirectory_; // the working directory when the window was made
    std::vector<std::string> drives_;
    SetupClient* pOwner_;
    LauncherButton* exitButton_ = nullptr;
    Frost::StaticText* titleText_ = nullptr;
    Frost::StaticText* streamText_ = nullptr;
    Frost::EditField* streamField_ = nullptr;
    Frost::StaticText* m3uText_ = nullptr;
    Frost::EditField* m3uField_ = nullptr;
    Frost::FileDialogLight* fileDialog_ = nullptr;
    Frost::QbComboBox* driveBox_ = nullptr;
};
