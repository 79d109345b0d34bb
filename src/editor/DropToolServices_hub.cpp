// The running game's drop-tool services: the hub's console handler, GUI, camera, physics,
// terrain and message queue.
#include "editor/DropToolServices.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "input/ConsoleHandler.h"
#include "input/FrostInputHandler.h"
#include "input/InputEngine.h"
#include "physic/PhysicEngine.h"
#include "services/MessageQueue.h"
#include "terrain/HeightField.h"
#include "terrain/Terrain.h"
#include "worldentities/BuoyEntity.h"

#include <cstdint>
#include <stdexcept>

namespace {

// The console handler mirrors mouse button n as its button n; the left one is 1.
constexpr int kLeftButton = 1;
// Object type of the ground in the physics ray's hit list.
constexpr int kTerrainObjectType = 1;

// Holds no state: each call fetches the engine part it needs from GameEngine, so parts may appear
// or go away between calls. A missing part gives a neutral answer such as false, zero or no
// action, but the GameEngine instance itself must exist.
class HubDropToolServices : public DropToolServices {
  public:
    // Without a console handler the pointer reads as (0, 0), which cannot be told from a real
    // position there.
    void getPointer(float& px, float& py) override
    {
        ConsoleHandler* console = consoleHandler();
        px = console ? console->getRightX() : 0.0f;
        py = console ? console->getRightY() : 0.0f;
    }
    bool isLeftButtonHeld() override
    {
        ConsoleHandler* console = consoleHandler();
        // A click whose press and release arrived between two updates counts for one update; a
        // press on a window is the window's, also when it closed the window.
        return console && console->isPressedInView(kLeftButton);
    }
    bool isMouseOverGui() override { return FrostInputHandler::isMouseOverGui(); }
    void setCursor(int kind) override { GameEngine::instance()->setCursor(kind); }

    // On false the view is left as the caller passed it, so it must not be used.
    bool getView(ViewRayInput& view) override
    {
        Camera* c = GameEngine::instance()->getCamera();
        if (!c)
            return false;
        view.camera = c->getCameraMatrix();
        view.projection = c->getProjection();
        GameEngine::instance()->getScreenSize(view.width, view.height);
        return true;
    }
    // Without a camera the result is a default-constructed point.
    Point3D getEyePosition() override
    {
        Camera* c = GameEngine::instance()->getCamera();
        return c ? c->getEyePosition() : Point3D();
    }
    Point3D getViewDirection() override
    {
        Camera* c = GameEngine::instance()->getCamera();
        // The far-plane query yields a point and a direction, and only the direction is wanted.
        // Without a camera it stays at the negative z axis.
        Point3D point, direction(0.0f, 0.0f, -1.0f);
        if (c)
            c->getFarPlane(point, direction);
        return direction;
    }

    // The hits stay in the physics engine, where getTerrainHit and getBuoyHit read them. Cast
    // first, then ask; without physics there is nothing to ask and both return false.
    void castRay(const Point3D& o, const Point3D& d) override
    {
        if (PhysicEngine* physics = GameEngine::instance()->getPhysicEngine())
            physics->Raycast(o.x, o.y, o.z, d.x, d.y, d.z);
    }
    bool getTerrainHit(Point3D& point, float& distance) override
    {
        PhysicEngine* physics = GameEngine::instance()->getPhysicEngine();
        return physics && physics->GetRaycastHit(kTerrainObjectType, point, distance);
    }
    bool getBuoyHit(Point3D& point, std::string& course, int& number) override
    {
        PhysicEngine* physics = GameEngine::instance()->getPhysicEngine();
        float distance = 0.0f;
        // A hit on something other than a BuoyEntity fails the cast and counts as no hit. course
        // and number are written only on success, but point may already have changed, so look at
        // it only after a true result.
        auto* buoy = physics ? dynamic_cast<BuoyEntity*>(physics->GetBuoyHit(point, distance)) : nullptr;
        if (!buoy)
            return false;
        course = buoy->getCourseName();
        number = buoy->getBuoyNumber();
        return true;
    }

    bool pickTerrain(const Point3D& o, const Point3D& d, Point3D& hit) override
    {
        const Terrain* t = terrain();
        // pickRay takes the direction first and the origin second, the reverse of this method's
        // parameters.
        const float ray[6] = {d.x, d.y, d.z, o.x, o.y, o.z};
        return t && t->pickRay(ray, hit);
    }
    int getSurfaceType(float x, float z) override
    {
        const Terrain* t = terrain();
        // Stays 0 when there is no terrain, so 0 alone does not prove that a surface was found.
        std::uint8_t kind = 0;
        if (t)
            t->getSurfaceType(x, z, kind);
        return kind;
    }
    bool getFogCell(float x, float z, int& fx, int& fy) override
    {
        // The terrain's own cell mapping: its fog map stretched over the height field.
        const Terrain* t = terrain();
        const HeightField* field = t ? t->getHeightField() : nullptr;
        // The scaling below divides by width - 1 and height - 1, so a field one cell wide or high
        // would divide by zero.
        if (!field || field->getWidth() < 2 || field->getHeight() < 2)
            return false;
        int col = 0, row = 0;
        t->worldToGrid(x, z, col, row);
        // Maps column 0 to 0 and the last column to kFogSize - 1. With a width of 101, column 50
        // lands at half of kFogSize - 1. Working in double keeps the fraction until the final
        // truncation.
        const double sx = double(col) * (Terrain::kFogSize - 1) / double(field->getWidth() - 1);
        const double sy = double(row) * (Terrain::kFogSize - 1) / double(field->getHeight() - 1);
        // Positions outside the fog map are refused, not clamped. The check comes before the
        // conversion to int because truncation would turn -0.5 into a valid-looking 0.
        if (!(sx >= 0.0 && sx < Terrain::kFogSize && sy >= 0.0 && sy < Terrain::kFogSize))
            return false;
        fx = int(sx);
        fy = int(sy);
        return true;
    }
    // Takes world coordinates, not the cell that getFogCell returns.
    void clearFog(float x, float z) override
    {
        if (Terrain* t = terrain())
            t->setFogOfWar(x, z, 0.0f);
    }

    bool hasTerrain() override { return terrain() != nullptr; }
    TerrainProjection* getTerrainProjection() override
    {
        Terrain* t = terrain();
        return t ? t->getProjection() : nullptr;
    }

    bool getCourseName(int index, std::string& name) override
    {
        CourseIO* courses = CourseIO::instance();
        // A negative index means no course and is turned away before the look-up.
        if (!courses || index < 0)
            return false;
        int buoyCount = 0;
        try {
            // The summary also delivers a buoy count, which is not needed here.
            courses->getCourseSummary(index, name, buoyCount);
        } catch (const std::out_of_range&) {
            // The open race's number went stale (its course was removed): no match.
            return false;
        }
        return true;
    }

    void post(GSMessage* message) override
    {
        // Holds a reference for the length of the call, so a new message is released when there is
        // no queue to take it.
        RefPtr<GSMessage> hold(message);
        if (MessageQueue* queue = GameEngine::instance()->getMessageQueue())
            queue->post(message, false);
    }

  private:
    // The input engine may be missing, or may have no console handler; both give null, which the
    // callers test.
    static ConsoleHandler* consoleHandler()
    {
        InputEngine* input = GameEngine::instance()->getInputEngine();
        return input ? input->getConsoleHandler() : nullptr;
    }
    // The scene object "Terrain" (scene look-ups ignore case).
    static Terrain* terrain() { return dynamic_cast<Terrain*>(GameEngine::instance()->getObject("Terrain")); }
};

// A replacement for the hub services, or null to use the hub. It is not owned.
DropToolServices* installed = nullptr;

} // namespace

// The hub object is built on the first call and lasts until the program ends. Ask again for each
// use instead of keeping the reference, since setDropToolServices can change the answer.
DropToolServices& dropToolServices()
{
    static HubDropToolServices hub;
    return installed ? *installed : hub;
}

// Returns the former replacement so that the caller can put it back later; null brings back the
// hub. An installed object must stay alive until it is replaced.
DropToolServices* setDropToolServices(DropToolServices* services)
{
    DropToolServices* previous = installed;
    installed = services;
    return previous;
}
