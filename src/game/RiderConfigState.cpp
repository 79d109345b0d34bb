/*
 * Shows the rider's figure at his helicopter base while his outfit is edited. Entering creates the
 * figure, looks up the base kind in the rider's configuration, sets the figure on the ground
 * there, points the camera at it and opens the editor. Each update then works out the place and
 * turn again from the base, the placement table and the tweakable values, so a tweak shows at
 * once. Leaving undoes this in turn: free camera, figure, editor windows.
 */
#include "game/RiderConfigState.h"

#include "EngineAccess.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "debug/Tweaker.h"
#include "entity/EntityFactory.h"
#include "game/GameScreens.h"
#include "input/InputEngine.h"
#include "mesh/CharacterCatalogue.h"
#include "mesh/MeshConfigManager.h"
#include "services/SetupData.h"
#include "terrain/Terrain.h"
#include "ui/hud/UI3DObject.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <cstdio>

namespace {

const char* const kRiderConfigStateName = "RiderConfig";
const char* const kEditorScreen = "EditorMeshConfig";
const char* const kTweakGroup = "General";
constexpr float kTweakLimit = 100.0f;
constexpr float kTweakStep = 0.1f;
constexpr float kFullTurn = 6.2831855f;

// The row number is the base kind. placement checks against a literal 4, so a row added here needs
// that bound raised too.
const RiderConfigState::Placement kPlacements[] = {
    {"baseworld_HeliBase_1", Point3D(-15.3f, 0.0f, -5.0f), Point3D(-15.3f, 0.0f, -5.0f), 0.0f},
    {"scienceworld_ScienceBase_1", Point3D(-15.3f, 0.0f, -5.0f), Point3D(7.3f, 0.0f, -4.0f), 3.0f},
    {"militaryworld_MilitaryBase_1", Point3D(-15.3f, 0.0f, -5.0f), Point3D(-2.0f, 0.0f, -9.4f), 0.0f},
    {"alienworld_UfoBase_1", Point3D(0.0f, 0.0f, 0.0f), Point3D(0.0f, 0.0f, 0.0f), 0.0f},
};

// The tweakables' variables: the tweaker keeps their addresses for the whole run.
float g_jorryPosX = 0.0f, g_jorryPosY = 0.0f, g_jorryPosZ = 0.0f;
// Despite its name, g_totemYaw turns the figure: tweakYaw returns it and onUpdate adds it to the
// camp's yaw.
float g_totemPosX = 0.0f, g_totemPosZ = 0.0f, g_totemYaw = 0.0f;

// The names of the values in the group, in their order.
const char* const kTweakNames[] = {"JorryPosX:", "JorryPosY:", "JorryPosZ:", "TotemPosX:", "TotemPosZ:", "TotemYAW:"};

bool tweakableRegistered(const char* name)
{
    const auto& groups = Tweaker::instance()->groups();
    const auto group = groups.find(kTweakGroup);
    if (group == groups.end())
        return false;
    for (const auto& t : group->second)
        if (t->getName() == name)
            return true;
    return false;
}

// The first name stands for all six, because they are registered together.
void registerTweakables()
{
    // Process-wide values: a second configurator (a new state machine) finds them registered.
    if (tweakableRegistered(kTweakNames[0]))
        return;
    // Paired with kTweakNames by index, so both lists must keep the same order. The first five are
    // distances from -100 to 100; the sixth is an angle from 0 to a full turn in radians and is
    // added separately.
    float* const values[] = {&g_jorryPosX, &g_jorryPosY, &g_jorryPosZ, &g_totemPosX, &g_totemPosZ, &g_totemYaw};
    Tweaker& t = *Tweaker::instance();
    // The totem's two places are tuned here but read by nothing.
    for (int i = 0; i < 5; ++i)
        t.addTweakable(kTweakNames[i], values[i], -kTweakLimit, kTweakLimit, kTweakStep, kTweakGroup);
    t.addTweakable(kTweakNames[5], values[5], 0.0f, kFullTurn, kTweakStep, kTweakGroup);
}

// Flushed at once, so that the line is out even if the program stops right after it.
void print(const char* text)
{
    logOutput(LOG_PROGRESS, "%s", text);
    std::fflush(stdout);
}

// Creation and update both ask this, so a build without the entity type runs the state with no
// figure instead of failing the assert in onUpdate.
bool figureTypeKnown()
{
    return EntityFactory::instance()->isRegistered(RiderConfigState::kFigureType);
}

} // namespace

// Null for a kind outside 0 to 3; the callers then use a zero offset and no extra yaw.
const RiderConfigState::Placement* RiderConfigState::placement(int kind)
{
    return kind >= 0 && kind < 4 ? &kPlacements[kind] : nullptr;
}

// The ground replaces the summed height, so the tweak has to be added after it or its y would be
// lost. With base y 10, ground 12.5 and tweak y 0.5 the result is 13 plus kAboveSnow; without
// ground it is 10.5 plus kAboveSnow, given an offset y of 0.
Point3D RiderConfigState::tickPosition(const Point3D& base, const Point3D& offset, bool hasGround, float ground,
                                       const Point3D& tweak)
{
    Point3D p = base + offset;
    if (hasGround)
        p.y = ground;
    return p + tweak + Point3D(0.0f, kAboveSnow, 0.0f);
}

Point3D RiderConfigState::tweakOffset()
{
    return Point3D(g_jorryPosX, g_jorryPosY, g_jorryPosZ);
}

float RiderConfigState::tweakYaw()
{
    return g_totemYaw;
}

// Writes the same variables the tweaker edits, so the next onUpdate picks the values up. The
// tweaker's limits are not applied here.
void RiderConfigState::setTweaks(const Point3D& offset, float yaw)
{
    g_jorryPosX = offset.x;
    g_jorryPosY = offset.y;
    g_jorryPosZ = offset.z;
    g_totemYaw = yaw;
}

// The editor is built once and kept hidden; onEnter opens it and onLeave hides it again, so its
// windows outlive a single visit.
RiderConfigState::RiderConfigState() : GameState(kRiderConfigStateName), editor_(makeOutfitEditorScreen())
{
    registerTweakables();
    callScreen(editor_.get(), kEditorScreen, [](OutfitEditorScreen& e) {
        e.build();
        e.hideWindows();
    });
}

RiderConfigState::~RiderConfigState() = default;

// Drops the old reference first, so figure_ is empty on each early return and never points to the
// figure of an earlier entry.
void RiderConfigState::createConfigEntity(const char* name, const char* actor)
{
    figure_.reset();
    if (!figureTypeKnown()) {
        // The figure joins with its entity type; until then the camp shows no rider.
        static bool reported = false;
        if (!reported)
            logMessage(LOG_PROGRESS, "RiderConfig: entity type %s not registered, no figure", kFigureType);
        reported = true;
        return;
    }
    Matrix4 identity;
    AbstractEntity* made = EntityFactory::instance()->createEntity(kFigureType, name, actor, Point3D(0.0f, 0.0f, 0.0f),
                                                                   &identity, nullptr);
    if (!made)
        return;
    // The state keeps its own reference besides the engine's registration; removeConfigEntity
    // gives up both.
    figure_ = RefPtr<AbstractEntity>(made);
    engine().RegisterObject(figure_);
    // Starts the figure with the mesh set of the catalogue's item 0, 0. An entity that is no
    // catalogue is left as created.
    if (auto* catalogue = dynamic_cast<CharacterCatalogue*>(made))
        catalogue->SetCurrentMeshSet(0, catalogue->GetItemMeshSetId(0, 0));
}

void RiderConfigState::removeConfigEntity()
{
    // The name is read from the figure itself, so the engine has to be told before the reference
    // is dropped.
    if (figure_)
        engine().removeObject(figure_->getName());
    figure_.reset();
}

// Kind 0 is the fallback when the rider name is empty, the manager is absent or no configuration
// matches. The stored kind is returned unchecked; placement does the range check.
int RiderConfigState::readBaseKind() const
{
    const std::string& rider = theSetupData().meshConfigName;
    if (rider.empty()) {
        print("##### no rider name found ?\n");
        return 0;
    }
    MeshConfigManager* riders = MeshConfigManager::instance();
    const MeshConfigManager::ConfigPtr config = riders ? riders->findConfig(rider) : nullptr;
    if (!config) {
        print("##### no rider cfg found ?\n");
        return 0;
    }
    // The camp the menu stood at: the rider's current helicopter base.
    const int kind = config->GetCurrentHelibase();
    logOutput(LOG_DEBUG, "######### INIT @ BASE = %d\n", kind);
    std::fflush(stdout);
    return kind;
}

// A base that is not in the scene is logged and counts as the origin, so callers always get a
// usable point.
Point3D RiderConfigState::basePosition() const
{
    if (const AbstractEntity* base = engine().getObject(baseName_))
        return base->getPosition();
    logOutput(LOG_PROGRESS, "MISSING HELIBASE: %s\n", baseName_.c_str());
    std::fflush(stdout);
    return Point3D(0.0f, 0.0f, 0.0f);
}

void RiderConfigState::onEnter(const std::string&)
{
    // 1. A new figure each entry.
    createConfigEntity(kFigureName, kFigureActor);

    // 2.-3. The rider's camp.
    baseKind_ = readBaseKind();
    if (const Placement* camp = placement(baseKind_))
        baseName_ = camp->baseName;

    // 4.-5. Beside the pad, on the snow: a world always has its terrain.
    const Placement* camp = placement(baseKind_);
    Point3D position = basePosition() + (camp ? camp->entryOffset : Point3D(0.0f, 0.0f, 0.0f));
    Terrain* pTerrain_ = engine().getTerrain();
    QB_ASSERT(pTerrain_);
    float ground = 0.0f;
    // Without a height at this spot the figure keeps the height of the base plus its offset.
    if (pTerrain_->getHeight(position.x, position.z, ground))
        position.y = ground;

    // 6. The figure found in the scene by its name.
    AbstractEntity* figure = engine().getObject(kFigureName);
    // Checked for the type as well as the name: another object under this name is neither moved
    // nor framed.
    if (figure && dynamic_cast<CharacterCatalogue*>(figure)) {
        figure->setPosition(position);
        figure->setRotationAxis(AbstractEntity::kAxisY, 0.0f);
    } else {
        print("cfgentity.valid()?\n");
        figure = nullptr;
    }

    // 7. Camera 19 frames the figure from the camp; it needs both in the scene.
    Camera* camera = engine().getCamera();
    camera->targetObjectName_ = kFigureName;
    if (figure && engine().getObject(baseName_)) {
        // The base kind goes along as a float parameter, so the camera can tell which camp it is
        // at.
        camera->initCamera(CAM_RIDER_CFG, 0.0f, 0.0f, 0.0f, static_cast<float>(baseKind_), 0.0f, 0.0f);
        camera->setCamID(CAM_RIDER_CFG);
    } else {
        logMessage(LOG_PROGRESS, "RiderConfig: no figure or camp %d to frame", baseKind_);
    }

    // 8. The editor for the setup record's rider.
    callScreen(editor_.get(), kEditorScreen, [](OutfitEditorScreen& e) { e.open(); });
}

// The figure is placed from scratch, never moved on from its last position, so tweaks do not add
// up over the ticks.
void RiderConfigState::onUpdate()
{
    if (figureTypeKnown()) {
        AbstractEntity* cfgentity = engine().getObject(kFigureName);
        QB_ASSERT(cfgentity);
        const Placement* camp = placement(baseKind_);
        const Point3D offset = camp ? camp->tickOffset : Point3D(0.0f, 0.0f, 0.0f);
        const Point3D base = basePosition();
        float ground = 0.0f;
        const Terrain* terrain = engine().getTerrain();
        // The ground is sampled below the untweaked spot: shifting the figure by an x or z tweak
        // does not change its height.
        const Point3D flat = base + offset;
        const bool hasGround = terrain && terrain->getHeight(flat.x, flat.z, ground);
        cfgentity->setPosition(tickPosition(base, offset, hasGround, ground, tweakOffset()));
        // For kind 1, whose row has a yaw of 3.0, a tweak of 0.5 turns the figure to 3.5 radians.
        cfgentity->setRotationAxis(AbstractEntity::kAxisY, tweakYaw() + (camp ? camp->yaw : 0.0f));
    }
    if (engine().getInputEngine()->isAction("ToggleFreeCam"))
        toggleFreeCamera();
}

void RiderConfigState::toggleFreeCamera()
{
    // The camera manager's own mode decides: entering a mode it is in stops the program, and
    // another state may have left it meanwhile.
    Camera* camera = engine().getCamera();
    if (!camera->isInFreeCam()) {
        camera->enterFreeCam();
        camera->setCamID(CAM_FREEMOVE);
        // The rider camera's id goes along as the first parameter of the free camera's setup.
        camera->initCamera(CAM_FREEMOVE, static_cast<float>(CAM_RIDER_CFG), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        // Leaving gives back the camera in use before the free camera: camera 19 after it.
        leaveFreeCamera();
        camera->setCamID(CAM_RIDER_CFG);
    }
}

// Does nothing outside the free camera, so onLeave can call it whatever the camera is doing.
void RiderConfigState::leaveFreeCamera()
{
    Camera* camera = engine().getCamera();
    if (camera->isInFreeCam())
        camera->leaveFreeCam();
}

// The free camera is left first, so the next state does not start in it.
void RiderConfigState::onLeave(const std::string&)
{
    leaveFreeCamera();
    removeConfigEntity();
    callScreen(editor_.get(), kEditorScreen, [](OutfitEditorScreen& e) { e.hideWindows(); });
    if (UI3DObject* ui = engine().getUI())
        ui->startTransition(1000);
}
