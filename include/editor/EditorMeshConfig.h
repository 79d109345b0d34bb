#pragma once
// The logic behind the base camp's rider configurator: ties the configurator window, its tool
// bar, the name dialog, the rider list and the progress report to the rider-configuration
// manager and the posable rider "cconfig0". The player picks an item per outfit category (the
// spin boxes never reach past the rider's unlock range), switches between the rider (type 0)
// and the alien (type 1), creates, selects, deletes and resets riders, and leaves with Ok
// (saving the rider and naming it in the setup record) or Cancel. A dependent category (skirts
// after the jacket, glass retainers after the glasses, ...) is reset to its first allowed item
// whenever the item it depends on changes.
//
// Without a registered MeshConfigManager every operation does nothing. Names become file names:
// a new rider's name is 3 to 12 characters and follows the data-name rule, and only a listed
// ".cfg" file of the rider folder can be deleted. Main thread only.

#include "game/CampScreens.h"

#include "frostgui/core/Signal.h"

#include <map>
#include <memory>
#include <string>

class MeshConfigHUD;
class MeshConfigManager;
class MeshConfigObject;
class MeshConfigTopHUD;
class Riderstats_overallHUD;
namespace Frost {
class MasterListBox;
class NewDialog;
class UpDownSpinBox;
} // namespace Frost
struct BoardSpecs;

class EditorMeshConfig : public Frost::SlotHolder, public OutfitEditorScreen {
  public:
    enum RiderType { kRider = 0, kAlien = 1 };
    static constexpr int kMinNameLength = 3;
    static constexpr int kMaxNameLength = 12;
    static constexpr float kDialogGap = 3.0f;
    static constexpr const char* kSetupFile = "setupdatab";

    // Creates the configurator window, its tool bar, the name dialog and both lists (hidden).
    EditorMeshConfig();
    // Takes every window it made off the window manager and deletes it.
    ~EditorMeshConfig() override;

    // Connects and registers the windows and builds the progress report; once.
    void build() override;
    // Shows the setup record's rider, else (no name, or its file does not load) a new rider
    // named after the pending new-player name, else asks for a name.
    void open() override;
    // Hides the progress report, the configurator, its tool bar, both lists and the name dialog.
    void hideWindows() override;

    // ---- slots ----
    void onCategoryChanged(int value);
    void onHeadChanged(int value);
    void onJacketChanged(int value);
    void onJacketdepChanged(int value);
    void onPantsChanged(int value);
    void onBackbagChanged(int value);
    void onBindingChanged(int value);
    void onBoardChanged(int value);
    void onFunassetsChanged(int value);
    void onGlassesChanged(int value);
    void onGlassesdepChanged(int value);
    void onBootGloveChanged(int value);
    void onOk();
    void onCancel();
    void showNameDialog();
    // name: byte-pair text from the dialog. Ignored unless acceptableName.
    void onNameEntered(std::string name);
    void onNameCancelled();
    void showSelectList();
    void showDeleteList();
    void onListItemChosen(int index);
    void hideList();
    void showProgress();
    void onProgressBack();
    void onReset();
    // The tool bar's drop-down choices: set the Category box as its arrows would.
    void onRiderChosen();
    void onAlienChosen();

    // 3 to 12 characters that the data-name rule accepts.
    static bool acceptableName(const std::string& plain);

    MeshConfigHUD* configHud() const { return configHud_.get(); }
    MeshConfigTopHUD* toolBar() const { return toolBar_.get(); }
    Frost::NewDialog* nameDialog() const { return nameDialog_.get(); }
    Frost::MasterListBox* configList() const { return configList_.get(); }
    Frost::MasterListBox* spareList() const { return spareList_.get(); }
    Riderstats_overallHUD* progressScreen() const { return progressScreen_.get(); }
    Frost::UpDownSpinBox* spinBox(const std::string& category) const;
    int riderType() const { return riderType_; }
    void setRiderType(int type) { riderType_ = type; }
    bool deleteMode() const { return deleteMode_; }
    const MeshConfigObject* currentConfig() const { return currentConfig_.get(); }
    // y of the configurator once build placed it.
    float windowRowY() const { return windowRowY_; }

  private:
    void setConfiguration(int index);
    void refreshAll();
    void updateCaption(const std::string& category, bool dependent);
    void updateSpinRange(const std::string& category, bool dependent);
    void createNamed(const std::string& name);
    void createDefaultConfig(int type);
    void select(const std::string& category, int value, bool dependent);
    void chain(const std::string& category);
    void showProgressBar();
    void showBoardStats(int value, bool printValue);
    void setCaption(const std::string& category, const std::string& name);
    void showList(bool deleting);
    void leaveToMainMenu();
    // The configurator and its tool bar.
    void showHome();
    void buildLists();
    void hideSpareList(int index);
    void buildToolBar();
    void chooseCategory(int value);
    bool riderTypeKnown() const;

    std::unique_ptr<MeshConfigHUD> configHud_;
    std::unique_ptr<MeshConfigTopHUD> toolBar_;
    std::unique_ptr<Frost::NewDialog> nameDialog_;
    std::unique_ptr<Frost::MasterListBox> configList_;
    std::unique_ptr<Frost::MasterListBox> spareList_;
    std::unique_ptr<Riderstats_overallHUD> progressScreen_;
    std::unique_ptr<BoardSpecs> boardSpecs_;
    int riderType_ = kRider;
    bool deleteMode_ = false;
    bool built_ = false;
    float windowRowY_ = 0.0f;
    std::shared_ptr<MeshConfigObject> currentConfig_;
    std::map<std::string, Frost::UpDownSpinBox*> spinBoxes_;
};

// The outfit editor as the rider-configuration state holds it: the windows are made on the
// first call that finds the window manager's interface (the state is made before it).
std::unique_ptr<OutfitEditorScreen> makeDeferredOutfitEditor();
