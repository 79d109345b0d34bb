#pragma once
// What the Editor state and its zoom sub-state do to the running game, behind one interface so
// that their logic is tested against a recording host. The running game's host works on the
// hub's camera manager, input engine, GUI root, window manager, terrain and course library.
// Main thread only.

#include "utils/Math3D.h"

#include <memory>
#include <string>
#include <vector>

class CourseIO;
class OnlineNetClient;
class WorldManager;

namespace Frost {
class Window;
}

class EditorHost {
  public:
    virtual ~EditorHost() = default;

    // ---- the edited world ----
    // A new world of the setup record's world with its terrain "terrain", and the sky dome
    // "SkyDome" (render order 2), the clouds "Clouds" (render order 7, particle size 90) and the
    // sun glare "SunBlend" (render order 6), each visible at the origin.
    virtual WorldManager* createWorld() = 0;
    virtual void destroyWorld(WorldManager* world) = 0;
    // The horizontal, unit direction of steepest descent at p (spacing 1.0) on the world's
    // terrain.
    virtual Point3D steepestDirection(WorldManager* world, const Point3D& p) = 0;
    // The height of the world's terrain at (x, z); false without a terrain or off its field.
    virtual bool groundHeight(WorldManager* /*world*/, float /*x*/, float /*z*/, float& /*height*/) { return false; }

    // ---- camera manager ----
    virtual void setCameraTarget(const std::string& name) = 0;
    virtual void initCamera(int id, const Point3D& first, const Point3D& second) = 0;
    virtual void setCamID(int id) = 0;
    virtual void startTransition(int destination, int durationMs) = 0;
    virtual bool isTransitionRunning() = 0;
    // The move camera's view into the editor camera.
    virtual void copyEditorCamera() = 0;

    // ---- input engine ----
    virtual void enableHandler(const std::string& name) = 0;
    virtual void disableHandler(const std::string& name) = 0;
    virtual void grabInput() = 0;
    virtual void releaseInput() = 0;
    virtual void resetConsoleController() = 0;
    // The console handler's space flag: the last key event was a press of space.
    virtual bool isSpaceHeld() = 0;
    // The pointer is over a GUI window.
    virtual bool isMouseOverGui() = 0;

    // ---- GUI ----
    virtual void setCursor(int kind) = 0;
    virtual void addWindow(Frost::Window* window) = 0;
    virtual void removeWindow(Frost::Window* window) = 0;
    // A top-level window on the screen: which one, and its title ("" when it has none).
    struct ShownWindow {
        const void* id = nullptr;
        std::string title;
        bool operator==(const ShownWindow& o) const { return id == o.id && title == o.title; }
    };
    // The top-level windows shown now (none without a window manager).
    virtual std::vector<ShownWindow> shownWindows() { return {}; }

    // ---- course library ----
    // The local course of that name, -1 when absent (or without a library).
    virtual int findCourseIndex(const std::string& name) = 0;
    // Takes the local courses out of the world and empties the list.
    virtual void clearLocalCourses() = 0;

    // ---- the self-test's subjects (none by default: the self-test then does nothing)
    virtual CourseIO* courseLibrary() { return nullptr; }
    // The launcher's online client when it talks to a service.
    virtual OnlineNetClient* onlineClient() { return nullptr; }
};

// The running game's host.
std::unique_ptr<EditorHost> makeHubEditorHost();
