// The running game's editor host: the hub's engines, the GUI toolkit's window manager and the
// course library.
#include "editor/EditorHost.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "entity/EntityFactory.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Window.h"
#include "frostgui/core/WindowAnimation.h"
#include "frostgui/core/WindowManager.h"
#include "frostgui/services/BytePairs.h"
#include "input/ConsoleHandler.h"
#include "input/FrostInputHandler.h"
#include "input/InputEngine.h"
#include "net/OnlineNetClient.h"
#include "services/SetupData.h"
#include "sky/Clouds.h"
#include "sky/SkyDome.h"
#include "sky/SunBlend.h"
#include "terrain/Terrain.h"
#include "world/WorldManager.h"

namespace {

// The editor's own render orders of the sky entities.
constexpr int kSkyDomeOrder = 2;
constexpr int kSunBlendOrder = 6;
constexpr int kCloudsOrder = 7;
constexpr float kCloudParticleSize = 90.0f;
const char* const kCloudsName = "Clouds";

// Keeps nothing between calls. The camera and the input engine are fetched each time, and when one
// is missing the call does nothing or answers false. The world is not remembered either:
// createWorld() hands it out, and the caller passes it back to the methods that need it.
class HubEditorHost : public EditorHost {
  public:
    // Loads the world named in the setup data, then adds the dome, the clouds and the glare. The
    // caller has to give the result back to destroyWorld().
    WorldManager* createWorld() override
    {
        auto* world = new WorldManager;
        world->loadWorld(theSetupData().worldName);
        // The sun glare looks the dome up by name in its Init: the dome is in the world first.
        auto* dome = new Sky::SkyDome;
        dome->Init(Sky::SkyDome::kInstanceName, 0.0f, 0.0f, 0.0f);
        place(world, dome, kSkyDomeOrder, true);
        Matrix4 identity;
        // The clouds come from the factory by name, so the result may be null or of another class;
        // the cast below sorts out these cases, and the world is returned without clouds in both.
        AbstractEntity* made = EntityFactory::instance()->createEntity(kCloudsName, kCloudsName, "",
                                                                       Point3D(0.0f, 0.0f, 0.0f), &identity, nullptr);
        if (auto* clouds = dynamic_cast<Clouds*>(made)) {
            place(world, clouds, kCloudsOrder, false);
            clouds->setParticleSize(kCloudParticleSize);
        } else if (made) {
            // An entity of another class is not put into the world; the RefPtr takes it over for
            // the length of this block instead.
            RefPtr<AbstractEntity> stray(made);
        }
        auto* sun = new Sky::SunBlend;
        sun->Init(Sky::SunBlend::kInstanceName, 0.0f, 0.0f, 0.0f);
        // Added last but ordered between the dome at 2 and the clouds at 7: the order of adding
        // and the render order are independent.
        place(world, sun, kSunBlendOrder, true);
        return world;
    }
    // Deleting a null world is harmless. The pointer must not be used after this.
    void destroyWorld(WorldManager* world) override { delete world; }
    Point3D steepestDirection(WorldManager* world, const Point3D& p) override
    {
        // A missing world, or a terrain of another class, becomes a null terrain, which is passed
        // on to the query rather than handled here.
        const Terrain* terrain = world ? dynamic_cast<const Terrain*>(world->getTerrain()) : nullptr;
        return queryMostSteepestDirection(terrain, p, 1.0f);
    }
    // False when there is no usable terrain, in which case height is not touched; check the result
    // before using it.
    bool groundHeight(WorldManager* world, float x, float z, float& height) override
    {
        const Terrain* terrain = world ? dynamic_cast<const Terrain*>(world->getTerrain()) : nullptr;
        return terrain && terrain->getHeight(x, z, height);
    }

    void setCameraTarget(const std::string& name) override
    {
        if (Camera* c = camera())
            c->targetObjectName_ = name;
    }
    void initCamera(int id, const Point3D& a, const Point3D& b) override
    {
        if (Camera* c = camera())
            c->initCamera(id, a.x, a.y, a.z, b.x, b.y, b.z);
    }
    void setCamID(int id) override
    {
        if (Camera* c = camera())
            c->setCamID(id);
    }
    void startTransition(int destination, int durationMs) override
    {
        if (Camera* c = camera())
            c->startTransition(destination, durationMs);
    }
    // No camera counts as no transition, so a caller that waits for the end is not held up for
    // good.
    bool isTransitionRunning() override
    {
        Camera* c = camera();
        return c && c->isTransitionRunning();
    }
    void copyEditorCamera() override
    {
        if (Camera* c = camera())
            c->copyEditorCamera();
    }

    void enableHandler(const std::string& name) override
    {
        if (InputEngine* in = input())
            in->enableHandler(name);
    }
    void disableHandler(const std::string& name) override
    {
        if (InputEngine* in = input())
            in->disableHandler(name);
    }
    void grabInput() override
    {
        if (InputEngine* in = input())
            in->grabInput();
    }
    void releaseInput() override
    {
        if (InputEngine* in = input())
            in->releaseInput();
    }
    void resetConsoleController() override
    {
        // Two things can be missing, the input engine and its console handler; both end up as a
        // null console.
        if (ConsoleHandler* console = input() ? input()->getConsoleHandler() : nullptr)
            console->reset();
    }
    bool isSpaceHeld() override
    {
        ConsoleHandler* console = input() ? input()->getConsoleHandler() : nullptr;
        // Reports the console handler's action state; without a handler the key counts as not
        // held.
        return console && console->getAction();
    }
    bool isMouseOverGui() override { return FrostInputHandler::isMouseOverGui(); }

    void setCursor(int kind) override { GameEngine::instance()->setCursor(kind); }
    void addWindow(Frost::Window* window) override { Frost::WindowManager::instance()->addWindow(window); }
    void removeWindow(Frost::Window* window) override { Frost::WindowManager::instance()->removeWindow(window); }
    // Collects the windows the user can still work with, each with its text reduced to plain
    // bytes. The pointers are borrowed, so the list should be used at once and not stored.
    std::vector<ShownWindow> shownWindows() override
    {
        std::vector<ShownWindow> shown;
        const Frost::WindowManager* wm = Frost::WindowManager::instance();
        for (const Frost::TopLevelEntry& entry : wm->topLevelWindows())
            if (entry.window->isVisible() && !fadingOut(entry.window))
                shown.push_back({entry.window, Frost::Font::lowBytes(entry.window->text())});
        // A modal window is drawn above the others without being listed.
        Frost::Window* modal = wm->modalWindow;
        // The modal window may also be in the top-level list; the isTopLevel() test keeps it from
        // being reported twice.
        if (modal && modal->isVisible() && !wm->isTopLevel(modal))
            shown.push_back({modal, Frost::Font::lowBytes(modal->text())});
        return shown;
    }

    int findCourseIndex(const std::string& name) override
    {
        CourseIO* courses = CourseIO::instance();
        // Without a course library the answer is -1.
        return courses ? courses->findCourseIndex(name) : -1;
    }
    void clearLocalCourses() override
    {
        if (CourseIO* courses = CourseIO::instance())
            courses->clearLocalCourses();
    }
    CourseIO* courseLibrary() override { return CourseIO::instance(); }
    // Null when the active net client is of another class, so callers have to check it.
    OnlineNetClient* onlineClient() override { return dynamic_cast<OnlineNetClient*>(g_pNetClient()); }

  private:
    // A hidden frame stays on the screen while it fades out: it is closed already.
    static bool fadingOut(const Frost::Window* window)
    {
        // Only frame windows have the animation looked at here. The cast gives null for other
        // windows, and they count as not fading.
        const auto* frame = dynamic_cast<const Frost::FrameWindow*>(window);
        return frame && frame->animation() && frame->animation()->isFadingOut();
    }
    // May return null while the engine has no camera; the methods above test it before each use,
    // and input() is handled the same way.
    static Camera* camera() { return GameEngine::instance()->getCamera(); }
    static InputEngine* input() { return GameEngine::instance()->getInputEngine(); }
    // The dome and the glare stay centred on the eye, as in the game; the clouds keep their places.
    static void place(WorldManager* world, AbstractEntity* entity, int order, bool followsCamera)
    {
        // Both settings are made before addEntity(), so the world receives the entity with its
        // order already in place.
        entity->setFollowsCamera(followsCamera);
        entity->setRenderOrder(order);
        world->addEntity(entity);
    }
};

} // namespace

std::unique_ptr<EditorHost> makeHubEditorHost()
{
    return std::make_unique<HubEditorHost>();
}
