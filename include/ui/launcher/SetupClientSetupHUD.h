#pragma once
// The launcher's setup menu, reached through "Setup": leads to the video, playlist and language
// windows, to the course window (the service's courses or the player's own) and back to the main window, shows the
// record's language, and ends the launcher into the editor ("Editor").

#include "frostgui/core/StaticText.h"
#include "ui/launcher/LauncherButton.h"
#include "ui/launcher/LauncherWindow.h"

class SetupClient;

class SetupClientSetupHUD : public LauncherWindow {
  public:
    // Builds the window in the launcher's window size and registers it.
    explicit SetupClientSetupHUD(SetupClient* launcher);
    ~SetupClientSetupHUD() override;

    // Shows the name of the record's language.
    void onShow() override;

    // Each hides the menu, then shows its window.
    void languagePressed();
    void videoPressed();
    void playlistPressed();
    void backPressed();
    // The course window in download mode / with the player's own courses.
    void downloadCoursesPressed();
    void myCoursesPressed();
    // Ends the launcher as "Start Game" does, with the editor as the start state.
    void editorPressed();

    const Frost::StaticText& languageText() const { return *pLanguageText_; }
    LauncherButton& videoButton() { return *pVideoButton_; }
    LauncherButton& playlistButton() { return *pPlaylistButton_; }
    LauncherButton& languageButton() { return *pLanguageButton_; }
    LauncherButton& backButton() { return *pBackButton_; }
    LauncherButton& editorButton() { return *pEditorButton_; }
    LauncherButton& downloadCoursesButton() { return *pDownloadCoursesButton_; }
    LauncherButton& myCoursesButton() { return *pMyCoursesButton_; }

  private:
    void switchTo(int index);

    SetupClient* pLauncher_;
    LauncherButton* pLanguageButton_ = nullptr;
    LauncherButton* pVideoButton_ = nullptr;
    LauncherButton* pPlaylistButton_ = nullptr;
    LauncherButton* pBackButton_ = nullptr;
    LauncherButton* pEditorButton_ = nullptr;
    LauncherButton* pDownloadCoursesButton_ = nullptr;
    LauncherButton* pMyCoursesButton_ = nullptr;
    Frost::StaticText* pTitleText_ = nullptr;
    Frost::StaticText* pLanguageText_ = nullptr;
};
