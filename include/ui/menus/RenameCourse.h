#pragma once
// Asks for a new name before a local course of type 5 or 6 is uploaded, and reports the outcome
// with MsgRC_Done, posted for the next flush of the message queue it was given. A request runs
// from startByIndex/startByName (name dialog shown) to onNameEntered or onCancel (dialog hidden,
// one MsgRC_Done posted). Main thread only.

#include "services/MessageQueue.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/NewDialog.h"

#include "frostgui/core/Signal.h"

#include <memory>
#include <string>

// The end of a renaming: success is true when the course got its new name.
class MsgRC_Done : public GSMessage {
  public:
    explicit MsgRC_Done(bool ok) : success(ok) {}
    QB_MESSAGE_TYPE(MsgRC_Done)
    bool success;
};

class RenameCourse : public Frost::SlotHolder {
  public:
    static constexpr int kCaptionText = 1710; // "New Race" until a renaming names the course
    static constexpr int kOkText = 1845;      // "Ok"
    static constexpr int kDialogX = 300;
    static constexpr int kDialogY = 400;

    // Builds the name dialog, the "Race Names Conflict" dialog and the invalid-names list,
    // registered and hidden. queue (may be
    // null: nothing is posted) must outlive the object.
    explicit RenameCourse(MessageQueue* queue);
    // Takes the three dialogs off the window manager; logs "~RenameCourse end".
    ~RenameCourse() override;

    // Opens the name dialog for local course i. -1 (or a course the library does not hold) logs
    // the selection error and answers false.
    bool startByIndex(int courseIndex);
    bool startByName(const std::string& name);
    // The dialog's "Ok" or enter key with the field's byte-pair text.
    void onNameEntered(std::string text);
    void onCancel();

    bool isNameChanged() const { return nameChanged_; }
    bool isDone() const { return done_; }
    const std::string& courseName() const { return courseName_; }
    int courseIndex() const { return courseIndex_; }

    void showInvalidNames();
    void hideInvalidNames();

    Frost::NewDialog& nameDialog() { return *pNameDialog_; }
    Frost::MsgNewDialog& conflictDialog() { return *pConflictDialog_; }
    Frost::MasterListBox& invalidNames() { return *pInvalidNames_; }

  private:
    void openDialog();
    void post(bool success);

    // The conflict dialog's buttons other than "Show Names" lead nowhere: no operation shows it.
    void ignore() {}

    std::unique_ptr<Frost::NewDialog> pNameDialog_;
    std::unique_ptr<Frost::MsgNewDialog> pConflictDialog_;
    std::unique_ptr<Frost::MasterListBox> pInvalidNames_;
    bool nameChanged_ = false;
    bool done_ = false;
    std::string courseName_;
    int courseIndex_ = -1;
    MessageQueue* queue_;
};
