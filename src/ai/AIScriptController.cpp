/*
 * Runs a list of behaviours for the rider alien0 in three passes per update: each is evaluated,
 * rivals are settled by their Decision, and those still active execute. The root behaviour builds
 * the others, and they enter and leave the list through addBehaviour and removeBehaviour. The list
 * holds plain pointers, so a behaviour must leave it before it is freed.
 */
#include "ai/AIScriptController.h"

#include "utils/Log.h"

#include "ai/Behaviours.h"
#include "lua/LuaObject.h"
#include "rider/RiderGamePlayParams.h"

#include <cstdio>

namespace {
const char* const kAlienName = "alien0";
}

AIScriptController::AIScriptController(std::unique_ptr<LuaScriptObject> script, AIWorld& world) : world_(world)
{
    reset();
    root_ = std::make_unique<GetAheadBehaviour>(this, std::move(script));
    addBehaviour(root_.get());
}

AIScriptController::~AIScriptController()
{
    // The status tweakables point into the behaviours: off the panel first.
    Tweaker::instance()->removeOwner(&tweaks_);
    // Frees the tree while behaviours_ still exists, because its destructors call removeBehaviour
    // on this controller.
    root_.reset();
}

bool AIScriptController::update(Point3D)
{
    updateBehaviours();
    return true;
}

void AIScriptController::addBehaviour(AbstractBehaviour* behaviour)
{
    behaviours_.push_back(behaviour);
    logOutput(LOG_PROGRESS, "(added behaviour) %s\n", behaviour->getName().c_str());
}

void AIScriptController::removeBehaviour(AbstractBehaviour* behaviour)
{
    behaviours_.remove(behaviour);
}

RiderGamePlayParams* AIScriptController::alien() const
{
    return world_.riderParams(kAlienName);
}

bool AIScriptController::alienHeight(float& height) const
{
    RiderGamePlayParams* a = alien();
    if (!a)
        return false;
    const Point3D& p = a->physics().position;
    float ground = 0.0f;
    // The result is ignored: without a height source ground is 0 and height becomes the plain
    // world y.
    world_.terrainHeight(p.x, p.z, ground);
    height = p.y - ground;
    return true;
}

void AIScriptController::updateBehaviours()
{
    const bool report = world_.gameTicks() % kReportTicks == 0;
    if (report)
        logOutput(LOG_DEBUG, "\nBEHAVIOUR LIST:\n");
    for (AbstractBehaviour* b : behaviours_) {
        b->evaluate();
        b->decided = b->decision == nullptr;
        b->active = b->threshold <= b->value;
        if (report)
            b->printStatus();
    }
    if (report)
        logOutput(LOG_DEBUG, "\nBEHAVIOUR LIST: (DECIDED)\n");
    for (AbstractBehaviour* b : behaviours_) {
        // The first undecided member settles its whole group and marks the others decided, so a
        // Decision runs once per update.
        if (!b->decided)
            b->decision->decide();
        // Worked out again because evaluating one behaviour can set another's value, and decide()
        // zeroes the losers.
        b->active = b->threshold <= b->value;
        if (report)
            b->printStatus();
        b->publishStatus();
    }
    for (AbstractBehaviour* b : behaviours_)
        if (b->active)
            b->execute();
}
