#pragma once
// What the drop tools ask of the running game each tick: the pointer and its left button, the GUI
// under it, the cursor, the camera's view, the physics ray, the terrain and the message queue.
// Behind one interface so that the tools' picking and dropping are tested against a fake; the
// running game's services work on the hub's engines. Drawing is not here: the tools draw with
// the terrain's projection directly.
// Main thread only.

#include "utils/Unproject.h"

#include <string>

class GSMessage;
class TerrainProjection;

class DropToolServices {
  public:
    virtual ~DropToolServices() = default;

    // ---- pointer, GUI and cursor ----
    // The pointer as fractions of the screen (y grows downwards).
    virtual void getPointer(float& px, float& py) = 0;
    virtual bool isLeftButtonHeld() = 0;
    virtual bool isMouseOverGui() = 0;
    // 0 arrow, 4 no drop, 6 move.
    virtual void setCursor(int kind) = 0;

    // ---- camera ----
    // False without a camera.
    virtual bool getView(ViewRayInput& view) = 0;
    virtual Point3D getEyePosition() = 0;
    // The camera's first orientation vector (its view direction).
    virtual Point3D getViewDirection() = 0;

    // ---- physics ray ----
    // Casts an endless ray; the two hit queries read what it met.
    virtual void castRay(const Point3D& origin, const Point3D& direction) = 0;
    // The terrain hit of the last ray: point and distance from the origin.
    virtual bool getTerrainHit(Point3D& point, float& distance) = 0;
    // The buoy hit of the last ray: the impact point, the buoy's course name and number.
    virtual bool getBuoyHit(Point3D& point, std::string& course, int& number) = 0;

    // ---- terrain (false / 0 without one) ----
    // The first ground hit of a ray (false while terrain queries are switched off).
    virtual bool pickTerrain(const Point3D& origin, const Point3D& direction, Point3D& hit) = 0;
    // 0 snow, 1 rock, 2 ice; 0 off the field.
    virtual int getSurfaceType(float x, float z) = 0;
    // The fog-of-war cell of a position; false off the map.
    virtual bool getFogCell(float x, float z, int& fx, int& fy) = 0;
    // Clears the fog of war of the cell under the position.
    virtual void clearFog(float x, float z) = 0;
    // The scene has a terrain.
    virtual bool hasTerrain() = 0;
    // The terrain's decals and outlines, for drawing (null without a terrain).
    virtual TerrainProjection* getTerrainProjection() = 0;

    // ---- course library ----
    // The name of local course index; false when there is no such course.
    virtual bool getCourseName(int index, std::string& name) = 0;

    // ---- messages ----
    // For the next flush of the hub's queue (the queue takes a reference; without one the
    // message is released).
    virtual void post(GSMessage* message) = 0;
};

// The services the tools use: the installed ones, else the running game's.
DropToolServices& dropToolServices();
// Installs services (null: back to the running game's); returns the previous installed ones.
DropToolServices* setDropToolServices(DropToolServices* services);
