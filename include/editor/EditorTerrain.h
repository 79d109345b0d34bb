#pragma once
// The terrain-set editor: creates, loads, deletes and saves terrain sets, edits their fractal,
// erosion, filter and mesh parameters through the parameter windows, rebuilds the live terrain
// from the current set and owns the table of named detail-noise types
// ("./userdata/DetailNoiseTypes") that the detail-noise editor offers.
//
// The current set lives in the terrain-set manager; the editor asks the manager for it each time
// instead of keeping a pointer, and it lists terrain-set files itself, so a listing never
// discards the set being edited. Values read from the windows are checked with the terrain-set
// loader's ranges before they reach the set. Main thread only.

#include "editor/EditorComponents.h"
#include "editor/EditorWindows.h"

#include "data/DetailNoiseStruct.h"

#include "frostgui/core/Signal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DetailNoiseServices;
class EditorDetailNoise;
class StatusCallback;
class Terrain;
class TerrainStructManager;
struct TerrainStruct;

namespace Frost {
class MasterListBox;
class NewDialog;
class Window;
} // namespace Frost

// The live terrain's editor passes. Each runs on the main thread with progress shown, so the
// window never looks hung, and rebuilds what is drawn and collided with once at its end.
class TerrainRebuilds {
  public:
    virtual ~TerrainRebuilds() = default;
    virtual void regenerateContour(const TerrainStruct& set) = 0;
    virtual void regenerateFiltering(const TerrainStruct& set) = 0;
    // Stamps the noises in order, then rebuilds once.
    virtual void regenerateNoises(const std::vector<DetailNoiseStruct>& noises) = 0;
    // Generates the whole field from the set. The live terrain only: no file is written.
    virtual void generate(const TerrainStruct& set) = 0;
    // Writes the live field as a height-field cache file; false (logged) when not written.
    virtual bool writeCache(const std::string& path) = 0;
    // A hash of the live field's heights and surface kinds: equal stamps, the same field.
    virtual std::uint64_t fieldStamp() = 0;
};

// The passes on a real terrain; during each the terrain reports to progress (null: silent), and
// its own callback is put back afterwards.
std::unique_ptr<TerrainRebuilds> makeTerrainRebuilds(Terrain& terrain, StatusCallback* progress);

// What the editor asks of the running game.
class TerrainEditorServices {
  public:
    virtual ~TerrainEditorServices() = default;
    // Creates the debug-shape entity "EditorDebugEntity" in the world (fatal when it cannot be made).
    virtual void createDebugEntity(WorldManager& world) = 0;
    // The passes on the scene's "terrain", null without one.
    virtual TerrainRebuilds* terrain() = 0;
    // The media folder (ends in "/").
    virtual std::string mediaDir() = 0;
    virtual void addWindow(Frost::Window* window) = 0;
    virtual void removeWindow(Frost::Window* window) = 0;
    // The services of the detail-noise editor this editor creates.
    virtual std::unique_ptr<DetailNoiseServices> makeDetailNoiseServices() = 0;
};

// The running game's services.
std::unique_ptr<TerrainEditorServices> makeHubTerrainEditorServices();

class TerrainSetEditor : public EditorTerrain, public Frost::SlotHolder {
  public:
    // Longest set name + 1: names this long or longer are refused.
    static constexpr std::size_t kNameLimit = 100;
    static constexpr const char* kDebugEntityName = "EditorDebugEntity";

    explicit TerrainSetEditor(std::unique_ptr<TerrainEditorServices> services);
    ~TerrainSetEditor() override;

    void init(WorldManager* world) override;
    void hideAll() override;
    void removeWindows() override;

    void newTerrainSet() override;
    void chooseTerrainSetToLoad() override;
    void chooseTerrainSetToDelete() override;

    void addNoise() override;
    void openErosion() override;
    void openMesh() override;
    void openFilter() override;
    void openFractal() override;
    void applyDetailNoises() override;
    void rebuildContour() override;
    void rebuildPostProcess() override;
    void buildHeightFieldCache() override;
    void buildCollisionCache() override;
    void save() override;
    void saveAs() override;
    void applyFractal() override;
    void applyErosion() override;
    void applyFilter() override;
    void applyMesh() override;

    // Dialog handlers.
    void onTerrainSetChosen(int row);
    void hideListBox();
    // name in the GUI's text form.
    void onNameEntered(std::string name);
    void hideNameDialog();

    bool createTerrainSet(const std::string& name);
    bool loadTerrainSet(const std::string& fileName);

    // The detail-noise type table.
    std::vector<std::string> getDetailNoiseTypeNames() const;
    DetailNoiseStruct getDetailNoiseType(const std::string& name) const;
    // An existing name keeps its entry.
    void addDetailNoiseType(const std::string& name, const DetailNoiseStruct& type);
    void loadDetailNoiseTypes();
    void writeDetailNoiseTypes();
    void showTerrainWindow();

    // The set being edited (the manager's current one), null without one.
    TerrainStruct* currentTerrain() const;
    int mode() const { return mode_; }
    Frost::FrameWindow* toolBar() const { return terrainWindow_.get(); }
    Frost::MasterListBox* listBox() const { return listBox_.get(); }
    Frost::NewDialog* nameDialog() const { return nameDialog_.get(); }
    FractalWindow* fractalWindow() const { return fractalWindow_.get(); }
    ErosionWindow* erosionWindow() const { return erosionWindow_.get(); }
    FilterWindow* filterWindow() const { return filterWindow_.get(); }
    MeshWindow* meshWindow() const { return meshWindow_.get(); }
    EditorDetailNoise* detailNoiseEditor() const { return detailNoiseEditor_.get(); }
    // The listed terrain-set file names, in list order.
    const std::vector<std::string>& listedFiles() const { return files_; }

  private:
    void refreshTerrainList();
    void setListCaptions(int title, int ok);
    void updateCaption();
    template <class Record, class Window> void open(Window& window, Record& (TerrainStruct::*part)());
    template <class Record, class Window> void apply(Window& window, Record& (TerrainStruct::*part)());
    std::string cachePath(const char* extension) const;

    std::unique_ptr<TerrainEditorServices> services_;
    ObjectStruct detailNoiseTypes_;
    WorldManager* world_ = nullptr;
    std::unique_ptr<Frost::FrameWindow> terrainWindow_;
    std::unique_ptr<ErosionWindow> erosionWindow_;
    std::unique_ptr<FractalWindow> fractalWindow_;
    std::unique_ptr<MeshWindow> meshWindow_;
    std::unique_ptr<FilterWindow> filterWindow_;
    // Whether a set was made current by this editor (the manager holds it).
    bool hasCurrent_ = false;
    std::unique_ptr<Frost::MasterListBox> listBox_;
    std::unique_ptr<Frost::NewDialog> nameDialog_;
    std::unique_ptr<EditorDetailNoise> detailNoiseEditor_;
    int mode_ = 0;
    std::vector<std::string> files_;
    // Makes the saved set's height-field cache match it: the live field when it is the full
    // generation of exactly the saved parameters, else no cache (the game generates one).
    void settleHeightFieldCache();

    // The set's parameters (archive bytes, name left out) that "Global B." last generated the
    // live field from, and the field's stamp then; empty when none ran.
    std::string generatedFrom_;
    std::uint64_t generatedStamp_ = 0;
};

// Makes the Editor state build this editor (called once at start-up).
void installTerrainSetEditor();
