#pragma once
// The detail-noise editor: adds detail noises to the terrain set being edited, by hand (the
// multi-shape tool dropped on the terrain, the modifier for position and radii, the detail-noise
// window for the parameters) or by scattering copies of a named type wherever the distribution
// window's limits of slope, height, direction, distance and noise allow, each marked with a
// debug shape. It only edits the set's list; the terrain-set editor's "BDetailNoise" rebuilds the
// live terrain. Messages count only while placing. Main thread only.

#include "data/DetailNoiseStruct.h"
#include "services/EditorBase.h"
#include "ui/hud/NoiseDistributionHUD.h"
#include "utils/Math3D.h"

#include "frostgui/core/Signal.h"

#include <memory>
#include <string>

class DetailNoiseWindow;
class MessageQueue;
class TerrainSetEditor;
struct TerrainStruct;

namespace Frost {
class MasterListBox;
class MasterModifierHUD;
class Window;
} // namespace Frost

// What the detail-noise editor asks of the running game.
class DetailNoiseServices {
  public:
    virtual ~DetailNoiseServices() = default;
    // The live terrain's extent in world units: vertex count along x and z times the cell size.
    // False without a terrain.
    virtual bool terrainExtent(float& alongX, float& alongZ) = 0;
    // Height and normal at (x, z); off the field both are left as they are.
    virtual void heightAndNormal(float x, float z, float& height, Point3D& normal) = 0;
    // Clears and enables the debug shapes of "EditorDebugEntity"; false when there is no such entity.
    virtual bool resetDebugShapes() = 0;
    virtual void addDebugShape(const Point3D& position, const Point3D& normal, const Point3D& size,
                               const Point3D& colour) = 0;
    // The drop guard's multi-shape tool.
    virtual void setMultiShapeMode(int mode) = 0;
    virtual void setMultiShapeKind(int kind) = 0;
    virtual void setMultiShapeStyle(int marker) = 0;
    virtual void setMultiShapePosition(float x, float y, float z) = 0;
    virtual void setMultiShapeRotation(float x, float y, float z) = 0;
    virtual void setMultiShapeSize(float x, float y, float z) = 0;
    virtual void setMultiShapeRadii(float base, float top, float height) = 0;
    virtual void addWindow(Frost::Window* window) = 0;
    virtual void removeWindow(Frost::Window* window) = 0;
    // The queue the editor hears the tools' messages on; outlives the editor.
    virtual MessageQueue& messages() = 0;
};

std::unique_ptr<DetailNoiseServices> makeHubDetailNoiseServices();

class EditorDetailNoise : public Frost::SlotHolder, public EditorBase {
  public:
    // The multi-shape tool's modes, kinds and markers the editor uses.
    enum { kModePick = 0, kModeOff = 3, kModeHold = 4 };
    enum { kKindNone = 0, kKindWireCylinder = 3 };
    enum { kMarkerNone = 0, kMarkerPatch = 2 };
    // The scan's grid spacing in world units.
    static constexpr int kGridStep = 50;

    explicit EditorDetailNoise(std::unique_ptr<DetailNoiseServices> services);
    ~EditorDetailNoise() override;

    void init(TerrainSetEditor& editor);
    void startPlacing();
    void onMessage(GSMessage& message) override;

    // Slots.
    void finishPlacing();
    void enablePicking();
    void showModifyList();
    void showDeleteList();
    void showTypeList();
    void onTypeChosen(int index);
    void onDistributionOk();
    void clearNoises();
    void onNoiseOk();
    void onNoiseCancel();
    void onNoiseChosen(int index);
    void hideNoiseList();
    void hideTypeList();
    void hideDistribution();

    // Appends the placed noise to the current set (nothing without one).
    void applyNoise();
    // Scatters the chosen type; returns the number placed.
    int distribute(const NoiseDistributionParams& limits);

    bool isPlacing() const { return placing_; }
    int selectedNoise() const { return selectedNoise_; }
    const std::string& typeName() const { return typeName_; }
    Frost::MasterModifierHUD* modifier() const { return modifier_.get(); }
    DetailNoiseWindow* noiseWindow() const { return noiseWindow_.get(); }
    Frost::MasterListBox* noiseList() const { return noiseList_.get(); }
    Frost::MasterListBox* typeList() const { return typeList_.get(); }
    NoiseDistributionHUD* distributionWindow() const { return distributionWindow_.get(); }

  private:
    void showNoiseList(const char* title);
    TerrainStruct* currentTerrain() const;
    void forwardPosition(float x, float y, float z) { services_->setMultiShapePosition(x, y, z); }
    void forwardRotation(float x, float y, float z) { services_->setMultiShapeRotation(x, y, z); }
    void forwardSize(float x, float y, float z) { services_->setMultiShapeSize(x, y, z); }
    void forwardRadii(float x, float y, float z) { services_->setMultiShapeRadii(x, y, z); }

    std::unique_ptr<DetailNoiseServices> services_;
    bool placing_ = false;
    TerrainSetEditor* terrainEditor_ = nullptr;
    std::unique_ptr<Frost::MasterModifierHUD> modifier_;
    std::unique_ptr<DetailNoiseWindow> noiseWindow_;
    // Placing started with a current set (the manager holds it; asked each time).
    bool holdsSet_ = false;
    std::unique_ptr<Frost::MasterListBox> noiseList_;
    std::unique_ptr<Frost::MasterListBox> typeList_;
    std::unique_ptr<NoiseDistributionHUD> distributionWindow_;
    int selectedNoise_ = -1;
    std::string typeName_ = "DefaultNoise";
};
