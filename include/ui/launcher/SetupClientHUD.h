#pragma once
// The launcher's main window: the online state, the registered users and courses on the server,
// the game version, and the buttons "Setup", "Start Game" and "Exit" (the keyboard highlight
// starts on "Start Game"). The buttons act only while enabled.

#include "frostgui/core/StaticText.h"
#include "ui/launcher/LauncherButton.h"
#include "ui/launcher/LauncherWindow.h"

#include <cstdint>

class SetupClient;

class SetupClientHUD : public LauncherWindow {
  public:
    SetupClientHUD();
    ~SetupClientHUD() override;

    // Builds the window in the launcher's window size and registers it; once.
    void build(SetupClient* launcher);
    // Enables the buttons; state 1 shows the connected text (entry 2908), any other
    // "not connected".
    void setConnected(std::int32_t state);
    // Enables or disables the three buttons.
    void setButtonsEnabled(bool on);
    bool buttonsEnabled() const { return buttonsEnabled_; }
    // A -1 among courses, users and serverVersion: "Total Courses: X ", "Registered Users: X ",
    // "Version: 1.<local> / X"; otherwise the numbers and "Version: 1.<local> / 1.<server>".
    void showServerInfo(std::int32_t courses, std::int32_t users, std::int32_t serverVersion,
                        std::int32_t localVersion);

    // The buttons' commands.
    void startGamePressed();
    void setupPressed();
    void exitPressed();

    const Frost::StaticText& statusText() const { return *pStatusText_; }
    const Frost::StaticText& usersText() const { return *pUsersText_; }
    const Frost::StaticText& coursesText() const { return *pCoursesText_; }
    const Frost::StaticText& versionText() const { return *pVersionText_; }
    LauncherButton& setupButton() { return *pSetupButton_; }
    LauncherButton& startButton() { return *pStartButton_; }
    LauncherButton& exitButton() { return *pExitButton_; }

    // The captions, and the status lines again in the table's language.
    void refreshCaptions() override;

  private:
    // A status line: the label's text-table entry (else the built-in English), a space, the value.
    static std::string labelled(int id, const char* builtIn, const std::string& value);

    SetupClient* pLauncher_ = nullptr;
    float windowHeight_ = 0.0f;
    float windowWidth_ = 0.0f;
    bool buttonsEnabled_ = false;
    // What the status lines show, kept so that they can be written again in another language.
    std::int32_t connectedState_ = 0;
    bool hasServerInfo_ = false;
    std::int32_t courses_ = -1, users_ = -1, serverVersion_ = -1, localVersion_ = 0;
    Frost::StaticText* pStatusText_ = nullptr;
    Frost::StaticText* pUsersText_ = nullptr;
    Frost::StaticText* pCoursesText_ = nullptr;
    Frost::StaticText* pVersionText_ = nullptr;
    LauncherButton* pSetupButton_ = nullptr;
    LauncherButton* pStartButton_ = nullptr;
    LauncherButton* pExitButton_ = nullptr;
};
