#pragma once
// What the world and asset editors use of the running game: the world records, the cloud shape
// library, the time-of-day and weather service, the drop guard's box preview and multi-shape
// tool, the outfit name map, the debug entity "EditorDebugEntity" and the ground the asset
// scatter reads. Behind one interface so that both editors are tested against a recording fake;
// the running game's services work on the hub's objects and the live drop guard.
// Main thread only.

#include "editor/AssetGeneration.h"
#include "utils/Math3D.h"

#include <map>
#include <memory>
#include <string>

class WorldStructManager;
class CloudShapeLibrary;
class Enviro;
class MessageQueue;

class EditorWorldServices {
  public:
    virtual ~EditorWorldServices() = default;

    // ---- records and services (null without one) ----
    virtual WorldStructManager* worlds() = 0;
    virtual CloudShapeLibrary* cloudShapes() = 0;
    virtual Enviro* enviro() = 0;
    // The queue the asset editor hears the drop tools' messages on (never null).
    virtual MessageQueue& messageQueue() = 0;

    // ---- the drop guard (nothing happens without one) ----
    virtual void setBoxShown(bool on) = 0;
    virtual void setBoxDropMode(bool on) = 0;
    virtual void setBoxPosition(float x, float y, float z) = 0;
    // Angles in degrees about x, y and z.
    virtual void setBoxRotation(float x, float y, float z) = 0;
    // The tool draws (b, a, c) as width, height, depth.
    virtual void setBoxScale(float a, float b, float c) = 0;
    virtual void setMultiShapeMode(int mode) = 0;
    virtual void setMultiShapeKind(int kind) = 0;
    virtual void setMultiShapeStyle(int marker) = 0;
    virtual void setMultiShapePosition(float x, float y, float z) = 0;
    virtual void setMultiShapeRotation(float x, float y, float z) = 0;
    virtual void setMultiShapeSize(float x, float y, float z) = 0;
    virtual void setMultiShapeRadii(float base, float top, float height) = 0;

    // ---- asset editor ----
    // The outfit configuration manager's name-to-number map (empty without one).
    virtual std::map<std::string, int> bonusItems() = 0;
    // The debug entity "EditorDebugEntity": clears its shapes and enables it; false when absent.
    virtual bool resetDebugShapes() = 0;
    // Enables it and adds a marker (nothing when absent).
    virtual void addDebugShape(const Point3D& position, const Point3D& rotation, const Point3D& size) = 0;
    // The terrain and the record's Perlin noise for the scatter; null without a terrain.
    virtual std::unique_ptr<AssetGenerationGround> makeGround(const NoiseDistributionParams& params) = 0;
};

// The running game's services (the hub's objects, the live drop guard).
std::unique_ptr<EditorWorldServices> makeHubEditorWorldServices();
