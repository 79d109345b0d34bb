#pragma once
// A small frameless window (200 x 150 at (50, 100)) of the launcher's skin that reports the
// network connection in two text lines and offers "Cancel", which hides it. No screen shows it
// yet; the online client may while it connects.

#include "ui/launcher/LauncherWindow.h"

class NetConnectionHUD : public LauncherWindow {
  public:
    // Builds the whole window and registers it with the window manager (shown).
    explicit NetConnectionHUD(void* owner);
    ~NetConnectionHUD() override;

    void onCancel() { hide(); }

    void* owner() const { return pOwner_; }
    Frost::StaticText& firstLine() { return *firstLine_; }
    Frost::StaticText& emptyLine() { return *emptyLine_; }
    Frost::StaticText& secondLine() { return *secondLine_; }
    LauncherButton& cancelButton() { return *cancelButton_; }

  private:
    void* pOwner_;
    Frost::StaticText* firstLine_ = nullptr;
    Frost::StaticText* emptyLine_ = nullptr;
    Frost::StaticText* secondLine_ = nullptr;
    LauncherButton* cancelButton_ = nullptr;
};
