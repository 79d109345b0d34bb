#pragma once
// The message boxes of the online client as the client sees them: five boxes (three for the
// actions, one while the connection is checked, one while an update is fetched) and the
// network information line of the HUD. The client writes into them from its worker threads;
// an implementation hands every change to the main thread (the GUI toolkit is not
// thread-safe) and ignores changes to boxes it has not made yet.

#include <functional>
#include <memory>
#include <string>

enum class NetBox { Upload, Download, Highscore, Connection, Update };

class NetClientView {
  public:
    using CancelHandler = std::function<void(NetBox)>;

    virtual ~NetClientView() = default;

    // Main thread. The connection box (button text 1413, empty second line) and the update
    // box ("Updating Game Data", " ... please wait ... ", a progress bar), both at (50, 100),
    // registered and hidden. onCancel hears their buttons.
    virtual void createConnectionWindows(CancelHandler onCancel) = 0;
    // Main thread. The three action boxes ("UPLOAD COURSE ...", "DOWNLOAD COURSE ...",
    // "SYNC HIGHSCORE ..."), registered and hidden. onCancel hears their buttons.
    virtual void createActionWindows(CancelHandler onCancel) = 0;

    // Any thread. Texts are the system's own, converted to the text table's form by the view.
    virtual void setTitle(NetBox box, const std::string& text) = 0;
    virtual void setMainLine(NetBox box, const std::string& text) = 0;
    virtual void setSecondLine(NetBox box, const std::string& text) = 0;
    // The button caption becomes entry textId of the localized text table.
    virtual void setButtonText(NetBox box, int textId) = 0;
    virtual void hideButton(NetBox box) = 0;
    // Boxes with a progress bar only (the update box); percent 0..100.
    virtual void setProgress(NetBox box, float percent) = 0;
    virtual void show(NetBox box) = 0;
    virtual void hide(NetBox box) = 0;

    // Any thread: the HUD's network information line.
    virtual void showInfo(bool visible) = 0;
    virtual void setInfoText(const std::string& text) = 0;
};

// The view a client gets when its parts name none: the game installs the boxes of its GUI; with
// none installed the client gets a view that drops every change.
using NetClientViewMaker = std::unique_ptr<NetClientView> (*)();
// Installs maker (null: back to the view that drops every change); returns the one before.
NetClientViewMaker setNetClientViewMaker(NetClientViewMaker maker);
std::unique_ptr<NetClientView> makeNetClientView();
