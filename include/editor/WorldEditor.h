#pragma once
// The world editor: creates, loads, deletes and saves world records (weather, clouds, placed
// assets), shows a world's clouds and assets in the running scene, edits the weather with live
// effect on the time-of-day service, and adds, moves, turns and deletes clouds with the drop
// guard's box as preview. It owns the world, weather and cloud windows, a list dialog, a name
// dialog and the asset editor.
//
// Before the first successful create or load no world is current: Save, Save As, Show World,
// the weather record and every cloud operation that needs a world then do nothing.
// Main thread only.

#include "editor/EditorComponents.h"
#include "editor/WorldWindows.h"
#include "utils/Referenced.h"

#include "frostgui/core/Signal.h"

#include <memory>
#include <string>
#include <vector>

class Cloud;
class EditorAsset;
class EditorWorldServices;
struct WorldStruct;

namespace Frost {
class MasterListBox;
class NewDialog;
} // namespace Frost

class WorldEditor : public EditorWorld, public WorldWindowOwner, public Frost::SlotHolder {
  public:
    // What the open dialog is for.
    enum DialogMode { NoDialog = 0, LoadWorld = 1, DeleteWorld = 2, SaveAs = 4, CloudDialog = 5, NewWorld = 7 };
    // What a choice in the cloud window's list does.
    enum CloudMode { NoCloudMode = 0, ModifyCloud = 1, AddCloud = 2, DeleteCloud = 3 };

    // The services outlive the editor.
    explicit WorldEditor(EditorWorldServices& services);
    ~WorldEditor() override;
    WorldEditor(const WorldEditor&) = delete;
    WorldEditor& operator=(const WorldEditor&) = delete;

    // ---- the editor state and menu ----
    void init(WorldManager* world) override;
    void closeWindows() override;
    void setBoxPositionFromTool(float x, float y, float z) override;
    void openNewWorldDialog() override;
    void openLoadWorldList() override;
    void openDeleteWorldList() override;

    // ---- the asset editor ----
    WorldStruct* getCurrentWorld() const { return currentWorld_; }
    WorldManager* getWorldManager() const { return worldManager_; }
    EditorWorldServices& services() const { return services_; }
    // Resets the asset editor, shows the world window, hides the weather and cloud windows.
    void showWorldWindow();

    // ---- the windows (see WorldWindowOwner) ----
    void startAssetPlacement() override;
    void openCloudWindow() override;
    void showWorldContent() override;
    void hideWorldContent() override;
    void openWeatherWindow() override;
    void saveWorld() override;
    void openSaveAsDialog() override;
    void resetEnvironment() override;
    bool hasCurrentWorld() const override { return currentWorld_ != nullptr; }
    void acceptWeather() override;
    void cancelWeather() override;
    void listShapes() override;
    void listCloudsForModify() override;
    void listCloudsForDelete() override;
    void selectListEntry(int index) override;
    void applyCloud(int index) override;
    int endCloudListMode() override;
    void startBoxDrop() override;
    void setCloudPosition(float x, float y, float z) override;
    void setCloudRotation(float pitch, float roll, float yaw) override;
    void setCloudScale(float height, float width, float depth) override;
    void closeCloudWindow() override;
    void cancelCloudWindow() override;
    void placeCloud(float x, float y, float z, float pitch, float yaw, float roll, int shape) override;

    // ---- the dialogs' signals ----
    void onListOk(int index);
    void onListCancel();
    // Byte-pair text from the name dialog.
    void onNameEntered(std::string text);
    void onNameCancel();

    // ---- parts and state (tests and the windows) ----
    int dialogMode() const { return dialogMode_; }
    int cloudMode() const { return cloudMode_; }
    int cloudShape() const { return cloudShape_; }
    Cloud* selectedCloud() const { return selectedCloud_; }
    float cloudX() const { return cloudX_; }
    float cloudY() const { return cloudY_; }
    float cloudZ() const { return cloudZ_; }
    float cloudPitch() const { return cloudPitch_; }
    float cloudRoll() const { return cloudRoll_; }
    float cloudYaw() const { return cloudYaw_; }
    Frost::MasterListBox* listDialog() const { return listDialog_.get(); }
    Frost::NewDialog* nameDialog() const { return nameDialog_.get(); }
    WorldEditorWindow* worldWindow() const { return worldWindow_.get(); }
    WeatherWindow* weatherWindow() const { return weatherWindow_.get(); }
    CloudWindow* cloudWindow() const { return cloudWindow_.get(); }
    EditorAsset* assetEditor() const { return assetEditor_.get(); }
    // The world file names the last load or delete list collected.
    const std::vector<std::string>& worldFiles() const { return worldFiles_; }

  private:
    void refreshWorldFileList();
    bool loadWorldAt(int index);
    bool createWorld(const std::string& name);
    void updateWorldCaption();
    // Fills the cloud window's list with the preset names.
    void fillShapeList();
    void listClouds(int mode);
    void fitBoxToShape(int shapeIndex);
    void addCloud(int shape);
    // The world window's Save buttons follow whether a world is current.
    void setCurrentWorld(WorldStruct* world);

    EditorWorldServices& services_;
    WorldManager* worldManager_ = nullptr;
    std::unique_ptr<WorldEditorWindow> worldWindow_;
    WorldStruct* currentWorld_ = nullptr;
    std::unique_ptr<WeatherWindow> weatherWindow_;
    std::unique_ptr<CloudWindow> cloudWindow_;
    Cloud* selectedCloud_ = nullptr;
    RefPtr<EditorAsset> assetEditor_;
    std::unique_ptr<Frost::MasterListBox> listDialog_;
    std::unique_ptr<Frost::NewDialog> nameDialog_;
    int dialogMode_ = NoDialog;
    int cloudMode_ = NoCloudMode;
    float cloudRoll_ = 0.0f, cloudPitch_ = 0.0f, cloudYaw_ = 0.0f;
    float cloudX_ = 0.0f, cloudZ_ = 0.0f, cloudY_ = 0.0f;
    float cloudHeight_ = 1.0f, cloudWidth_ = 1.0f, cloudDepth_ = 1.0f;
    int cloudShape_ = -1;
    std::vector<std::string> worldFiles_;
};

// Installs the world editor's maker for the editor state (the running game's services).
void installWorldEditor();
