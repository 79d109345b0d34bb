#pragma once
// The launcher's language window: the text table's languages, one row each. Choosing one stores
// its row in the setup record and switches the table to it at once (texts fetched afterwards
// come in it; captions already set keep theirs). Back returns to the setup menu.

#include "frostgui/core/ListWindow.h"
#include "frostgui/core/StaticText.h"
#include "ui/launcher/KeyboardHighlight.h"
#include "ui/launcher/LauncherButton.h"
#include "ui/launcher/LauncherWindow.h"

class SetupClient;

class SetupClientLangHUD : public LauncherWindow {
  public:
    using LanguageList = Highlightable<Frost::ListBox>;

    // Builds the window in the launcher's window size, the list filled from the languages
    // loaded now, and registers it.
    explicit SetupClientLangHUD(SetupClient* launcher);
    ~SetupClientLangHUD() override;

    // Row index of the list: the text shows its name (empty for no such row), the record stores
    // the row, the table reads that row's language and decides its unit system.
    void languageSelected(int index);
    // Hides the window and shows the setup menu.
    void backPressed();

    LanguageList& languageList() { return *pLanguageList_; }
    const Frost::StaticText& languageText() const { return *pLanguageText_; }
    LauncherButton& backButton() { return *pBackButton_; }

  private:
    float windowWidth_;
    float windowHeight_;
    SetupClient* pLauncher_;
    LauncherButton* pHeaderButton_ = nullptr;
    LauncherButton* pBackButton_ = nullptr;
    Frost::StaticText* pTitleText_ = nullptr;
    LanguageList* pLanguageList_ = nullptr;
    Frost::StaticText* pLanguageText_ = nullptr;
};
