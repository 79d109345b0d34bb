/*
 * Creates the editor's five drop tools and passes race, mode and placement settings on to them.
 * init builds the tools and adds them to the world, the setters then reach them through the stored
 * pointers, and clear lets go of them. Setters test their pointer first, so calls before init or
 * after clear do nothing. The most recently built guard is also reachable globally, which is how
 * code without a guard of its own can ask whether dropping is allowed.
 */
#include "editor/DropGuard.h"

#include "editor/DropTools.h"
#include "entity/EntityFactory.h"
#include "utils/Assert.h"
#include "world/WorldManager.h"

namespace {

// Not an owner: the guard registers and unregisters itself.
DropGuard* g_instance = nullptr;

// One tool at the origin without rotation, added to the world; null when the factory has no
// such type (or makes another class under its name).
template <class Tool> Tool* createTool(WorldManager* world, const char* type, const char* name, const char* typeString)
{
    AbstractEntity* entity =
        EntityFactory::instance()->createEntity(type, name, typeString, Point3D(0.0f, 0.0f, 0.0f), nullptr, nullptr);
    // Casting null gives null, so a factory that made nothing takes the same path as one that made
    // the wrong class.
    Tool* tool = dynamic_cast<Tool*>(entity);
    if (!tool) {
        // A stray entity of another class is released, not leaked.
        RefPtr<AbstractEntity> drop(entity);
        return nullptr;
    }
    // Without a world the tool is still returned, but belongs to no world.
    if (world)
        world->addEntity(tool);
    return tool;
}

} // namespace

// A second guard takes over the global place from the first.
DropGuard::DropGuard(WorldManager* world) : world_(world)
{
    g_instance = this;
}

// The comparison matters when a newer guard has registered: destroying the older one must not
// unregister it.
DropGuard::~DropGuard()
{
    // Nothing may reach a guard that is gone: the tools ask instance() every tick.
    if (g_instance == this)
        g_instance = nullptr;
}

DropGuard* DropGuard::instance()
{
    return g_instance;
}

// False when no guard exists, otherwise the enabled_ flag of the registered one.
bool DropGuard::isDropAllowed()
{
    return g_instance && g_instance->enabled_;
}

// Each type name must be one registered with the entity factory, since the assertion after each
// creation expects a tool and the lines below it use the pointer directly.
void DropGuard::init()
{
    p_buoy_drop_ = createTool<DropBuoyEntity>(world_, "DropBuoy", "UnusedDropBuoyName", "UnusedDropBuoyType");
    QB_ASSERT(p_buoy_drop_);
    // The buoy tool starts without a race; setRace supplies one later.
    p_buoy_drop_->setRace(nullptr);
    p_bonus_drop_ = createTool<EntityDropBonus>(world_, "DropBonus", "UnusedDropBonusName", "UnusedDropBonusType");
    QB_ASSERT(p_bonus_drop_);
    p_cone_drop_ = createTool<EntityDropCone>(world_, "DropCone", "UnusedDropConeName", "UnusedDropConeType");
    QB_ASSERT(p_cone_drop_);
    p_box_drop_ = createTool<EntityDropBox>(world_, "DropBox", "UnusedDropBoxName", "UnusedDropBoxType");
    QB_ASSERT(p_box_drop_);
    p_multi_shape_drop_ = createTool<EntityDropMultiShape>(world_, "DropMultiShape", "UnusedDropMultiShapeName",
                                                           "UnusedDropMultiShapeType");
    QB_ASSERT(p_multi_shape_drop_);
    // Gives the shape tool a defined marker and shape while its mode is off, so it starts idle
    // until setMultiShapeMode is called.
    p_multi_shape_drop_->setMarker(EntityDropMultiShape::kMarkerBoth);
    p_multi_shape_drop_->setShape(0);
    p_multi_shape_drop_->setMode(EntityDropMultiShape::kModeOff);
}

// Only forgets the pointers; nothing here takes the tools out of the world. world_ is forgotten as
// well, so a later init would build tools without adding them to a world.
void DropGuard::clear()
{
    p_bonus_drop_ = nullptr;
    p_buoy_drop_ = nullptr;
    p_cone_drop_ = nullptr;
    p_box_drop_ = nullptr;
    p_multi_shape_drop_ = nullptr;
    world_ = nullptr;
}

// Reaches the bonus and buoy tools only; the other three are given no race here.
void DropGuard::setRace(EditorRace* race)
{
    if (p_bonus_drop_)
        p_bonus_drop_->setRace(race);
    if (p_buoy_drop_)
        p_buoy_drop_->setRace(race);
}

// Each forwarder sets one value on one tool; after clear() there is no tool to set.
#define QB_FORWARD(Name, Tool, Call, Params, Args)                                                                     \
    void DropGuard::Name Params                                                                                        \
    {                                                                                                                  \
        if (Tool)                                                                                                      \
            Tool->Call Args;                                                                                           \
    }

// The first line becomes void DropGuard::setBonusDropMode(bool on), calling
// p_bonus_drop_->setDropMode(on) if the tool exists. Params and Args carry their own parentheses,
// so lists with commas pass as a single macro argument. The guard's and the tool's names can
// differ: setMultiShapeKind calls setShape, setMultiShapeStyle calls setMarker and
// setMultiShapeSize calls setShapeScale.
QB_FORWARD(setBonusDropMode, p_bonus_drop_, setDropMode, (bool on), (on))
QB_FORWARD(setBonusSelectMode, p_bonus_drop_, setSelectMode, (bool on), (on))
QB_FORWARD(setBuoyDropMode, p_buoy_drop_, setDropMode, (bool on), (on))
QB_FORWARD(setBuoySelectMode, p_buoy_drop_, setSelectMode, (bool on), (on))
QB_FORWARD(setBuoyOpenRaceMode, p_buoy_drop_, setOpenRaceMode, (bool on), (on))
QB_FORWARD(setConeDropMode, p_cone_drop_, setDropMode, (bool on), (on))
QB_FORWARD(setConeSelectMode, p_cone_drop_, setSelectMode, (bool on), (on))
QB_FORWARD(setBoxDropMode, p_box_drop_, setDropMode, (bool on), (on))
QB_FORWARD(setBoxSelectMode, p_box_drop_, setSelectMode, (bool on), (on))
QB_FORWARD(setBoxShown, p_box_drop_, setShown, (bool on), (on))
QB_FORWARD(setBoxPosition, p_box_drop_, setBoxPosition, (float x, float y, float z), (x, y, z))
QB_FORWARD(setBoxRotation, p_box_drop_, setBoxRotation, (float a, float b, float c), (a, b, c))
QB_FORWARD(setBoxScale, p_box_drop_, setBoxScale, (float a, float b, float c), (a, b, c))
QB_FORWARD(setMultiShapeMode, p_multi_shape_drop_, setMode, (int mode), (mode))
QB_FORWARD(setMultiShapeKind, p_multi_shape_drop_, setShape, (int kind), (kind))
QB_FORWARD(setMultiShapeStyle, p_multi_shape_drop_, setMarker, (int marker), (marker))
QB_FORWARD(setMultiShapePosition, p_multi_shape_drop_, setShapePosition, (float x, float y, float z), (x, y, z))
QB_FORWARD(setMultiShapeRotation, p_multi_shape_drop_, setShapeRotation, (float x, float y, float z), (x, y, z))
QB_FORWARD(setMultiShapeSize, p_multi_shape_drop_, setShapeScale, (float x, float y, float z), (x, y, z))
QB_FORWARD(setMultiShapeRadii, p_multi_shape_drop_, setCylinder, (float base, float top, float height),
           (base, top, height))

#undef QB_FORWARD

bool DropGuard::isBuoyOpenRaceMode() const
{
    // Without a buoy tool the answer is false, the same as for a tool outside that mode.
    return p_buoy_drop_ && p_buoy_drop_->isOpenRaceMode();
}
