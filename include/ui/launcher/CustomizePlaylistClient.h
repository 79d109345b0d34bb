#pragma once
// A small launcher window for customising the music playlist in the launcher's client skin: a
// "Default Playlist:" label, three add buttons (MP3 file or folder, media stream, playlist) that
// do nothing yet, and "[Done]", which ends the launcher (the game then starts as the record's
// launchAction says). No launcher screen opens it yet.

#include "ui/launcher/LauncherWindow.h"

class SetupClient;

class CustomizePlaylistClient : public LauncherWindow {
  public:
    // Builds the window (400 x 250 at the corner) and registers it.
    explicit CustomizePlaylistClient(SetupClient* launcher);
    ~CustomizePlaylistClient() override;

    // Shows the window for true, hides it for false.
    void setVisible(bool visible);
    void onDone();
    // The add buttons' operations: nothing to add to yet.
    void onAddFile() {}
    void onAddStream() {}
    void onAddPlaylist() {}

    Frost::StaticText& defaultText() { return *defaultText_; }
    LauncherButton& doneButton() { return *doneButton_; }
    LauncherButton& addFileButton() { return *addFileButton_; }
    LauncherButton& addStreamButton() { return *addStreamButton_; }
    LauncherButton& addPlaylistButton() { return *addPlaylistButton_; }

  private:
    SetupClient* pLauncher_;
    Frost::StaticText* defaultText_ = nullptr;
    LauncherButton* doneButton_ = nullptr;
    LauncherButton* addFileButton_ = nullptr;
    LauncherButton* addStreamButton_ = nullptr;
    LauncherButton* addPlaylistButton_ = nullptr;
};
