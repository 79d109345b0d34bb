#pragma once
// The online client's boxes in the GUI toolkit: QbMsgBoxHUD message boxes (kind 1 for the
// actions, 3 for the connection, 5 for the update) registered with the window manager, and
// the HUD manager's network information line. Every change is handed to the main thread as a
// task and dropped when the box is gone (or not made yet).

#include "frostgui/core/Signal.h"
#include "net/NetClientView.h"

#include <array>
#include <memory>

class QbMsgBoxHUD;

class NetClientBoxes : public NetClientView, public Frost::SlotHolder {
  public:
    NetClientBoxes();
    // Main thread: every box leaves the window manager and goes.
    ~NetClientBoxes() override;

    void createConnectionWindows(CancelHandler onCancel) override;
    void createActionWindows(CancelHandler onCancel) override;
    void setTitle(NetBox box, const std::string& text) override;
    void setMainLine(NetBox box, const std::string& text) override;
    void setSecondLine(NetBox box, const std::string& text) override;
    void setButtonText(NetBox box, int textId) override;
    void hideButton(NetBox box) override;
    void setProgress(NetBox box, float percent) override;
    void show(NetBox box) override;
    void hide(NetBox box) override;
    void showInfo(bool visible) override;
    void setInfoText(const std::string& text) override;

    // Main thread: the box, or null when it was not made.
    QbMsgBoxHUD* box(NetBox which) const { return boxes_[static_cast<std::size_t>(which)].get(); }

  private:
    // Runs change on the main thread with the box, if it exists then.
    template <class Change> void onMainThread(NetBox which, Change change);
    QbMsgBoxHUD* makeBox(NetBox which, int kind, const char* mainLine, const char* secondLine);
    void onUploadButton();
    void onDownloadButton();
    void onHighscoreButton();
    void onConnectionButton();
    void onUpdateButton();

    std::array<std::unique_ptr<QbMsgBoxHUD>, 5> boxes_;
    CancelHandler onConnectionCancel_;
    CancelHandler onActionCancel_;
    // Expires with this object: queued changes check it first.
    std::shared_ptr<NetClientBoxes*> self_;
};
