#include "physic/PhysicEngine.h"

#include "PhysicDebugDrawer.h"
#include "PhysicReports.h"
#include "physic/HardwarePhysic.h"
#include "physic/PhysicGroups.h"
#include "physic/runtime/NxPhysics.h"
#include "platform/Platform.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <algorithm>
#include <cstdlib>

using namespace nx;

namespace {

int (*g_tickLengthSource)() = nullptr;

// The length of the update that has just run in whole milliseconds (8 without a source).
int currentTickLength()
{
    return g_tickLengthSource ? g_tickLengthSource() : 8;
}

// Tells the player that the game cannot run and ends it.
[[noreturn]] void failStart(const char* text)
{
    showMessageBox("Error", text);
    logMessage(&LOG_ERROR, "%s", text);
    std::exit(1);
}

// Pairs of shape collision groups that do not collide (both orders); every other pair does.
// Group 6 (camera sphere) meets only the ground (0) and group 10 (logs, ice bridge boxes) below 14.
const NxCollisionGroup kNoCollision[][2] = {
    {0, 5}, {0, 7},  {0, 13}, {1, 2},  {1, 3},  {1, 4},  {1, 5},  {1, 6},  {1, 9},   {1, 11},  {1, 12},  {2, 3}, {2, 5},
    {2, 6}, {2, 9},  {2, 11}, {2, 12}, {3, 3},  {3, 4},  {3, 5},  {3, 6},  {3, 9},   {3, 11},  {3, 12},  {4, 4}, {4, 5},
    {4, 6}, {4, 9},  {4, 11}, {4, 12}, {5, 5},  {5, 6},  {5, 7},  {5, 9},  {5, 11},  {5, 12},  {6, 6},   {6, 7}, {6, 8},
    {6, 9}, {6, 11}, {6, 12}, {6, 13}, {7, 12}, {7, 13}, {8, 12}, {9, 11}, {11, 12}, {12, 12}, {13, 13},
};

struct PairFlags {
    NxActorGroup a, b;
    NxU32 flags;
};
// Contact reports per pair of actor groups.
const PairFlags kReportedPairs[] = {
    {ACTOR_GROUP_GROUND, ACTOR_GROUP_RIDER, NX_NOTIFY_ON_TOUCH},
    {ACTOR_GROUP_RIDER, ACTOR_GROUP_GROUND, NX_NOTIFY_ON_TOUCH},
    {ACTOR_GROUP_RIDER, ACTOR_GROUP_TRIGGER, NX_NOTIFY_ALL},
    {ACTOR_GROUP_TRIGGER, ACTOR_GROUP_RIDER, NX_NOTIFY_ALL},
    {ACTOR_GROUP_GROUND, ACTOR_GROUP_TRIGGER, NX_NOTIFY_ALL},
    {ACTOR_GROUP_RIDER, ACTOR_GROUP_TREE, NX_NOTIFY_ALL},
    {ACTOR_GROUP_NONE, ACTOR_GROUP_TREE, 0},
};

PhysicActorUserData* recordOf(NxActor* actor)
{
    return static_cast<PhysicActorUserData*>(actor->userData);
}

} // namespace

void PhysicEngine::setTickLengthSource(int (*source)())
{
    g_tickLengthSource = source;
}

PhysicEngine::PhysicEngine()
    : drawer_(std::make_unique<PhysicDebugDrawer>()), reports_(std::make_unique<Reports>(*this))
{
    NxPhysicsSDKDesc desc;
    desc.hwPageSize = 65536;
    desc.hwMaxPages = 256;
    desc.hwConvexMax = 2048;
    sdk_ = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &reports_->output, desc);
    if (!sdk_)
        failStart("Cannot load the physics runtime.\nPlease make sure the game is installed completely.");
    sdk_->setParameter(NX_SKIN_WIDTH, 0.01f);
    sdk_->setParameter(NX_BOUNCE_THRESHOLD, 0.0f);
    // Meshes are cooked in memory from here on, for as long as the engine lives.
    NxInitCooking(nullptr, &reports_->output);
    createScene();
    setCollisionRules();
    // The secondary scene of the spray effects; without it the sprays do without their bodies.
    HardwarePhysic::instance()->init(sdk_, scene_, HardwarePhysic::FLUID);
}

void PhysicEngine::createScene()
{
    NxSceneDesc desc;
    desc.gravity = NxVec3(0, -9.81f, 0);
    desc.userContactReport = &reports_->contacts;
    scene_ = sdk_->createScene(desc);
    if (!scene_)
        failStart("Cannot create the physics scene.\nPlease make sure the game is installed completely.");
    scene_->setTiming(static_cast<float>(currentTickLength()) / 1000.0f, 8, NX_TIMESTEP_FIXED);
    scene_->setUserTriggerReport(&reports_->triggers);
}

void PhysicEngine::applyGroupCollisionTable(NxScene& scene)
{
    for (const auto& pair : kNoCollision)
        scene.setGroupCollisionFlag(pair[0], pair[1], false);
}

void PhysicEngine::setCollisionRules()
{
    applyGroupCollisionTable(*scene_);
    for (const PairFlags& p : kReportedPairs)
        scene_->setActorGroupPairFlags(p.a, p.b, p.flags);
}

PhysicEngine::~PhysicEngine()
{
    // The secondary scene belongs to this engine's runtime: it goes before the runtime does.
    if (HardwarePhysic::exists() && HardwarePhysic::instance()->getSDK() == sdk_)
        HardwarePhysic::destroy();
    // The models go without Destroy; the scene's release takes their actors with it. Their records
    // belong to models that no longer exist, so they are deleted here.
    models_.clear();
    pendingRemovals_.clear();
    if (scene_) {
        NxActor** actors = scene_->getActors();
        for (NxU32 i = 0, n = scene_->getNbActors(); i < n; ++i) {
            delete recordOf(actors[i]);
            actors[i]->userData = nullptr;
        }
        sdk_->releaseScene(*scene_);
        scene_ = nullptr;
    }
    // Cooking reports to this engine's output stream, which goes with the engine.
    NxCloseCooking();
    if (PhysicModel::sdk_ == sdk_)
        PhysicModel::sdk_ = nullptr;
    if (sdk_)
        NxReleasePhysicsSDK(sdk_);
    sdk_ = nullptr;
    triggers_.clear();
    contacts_.clear();
    hits_.clear();
}

NxScene* PhysicEngine::getScene() const
{
    return scene_;
}
NxPhysicsSDK* PhysicEngine::getSDK() const
{
    return sdk_;
}

void PhysicEngine::Simulate()
{
    QB_PROFILE("PhysicEngine_Simulate");
    QB_ASSERT(scene_);
    QB_ASSERT(!is_simulating_);
    const float step = static_cast<float>(currentTickLength()) / 1000.0f;
    scene_->simulate(step);
    is_simulating_ = true;
    scene_->flushStream();
}

bool PhysicEngine::FetchResults()
{
    QB_PROFILE("PhysicEngine_FetchREsult");
    QB_ASSERT(scene_);
    QB_ASSERT(is_simulating_);
    while (!scene_->fetchResults(NX_RIGID_BODY_FINISHED, true)) {
    }
    is_simulating_ = false;

    // Removals asked for by the handlers wait until every queued report is out: the queues name
    // actors and records of the models being removed.
    dispatching_ = true;
    {
        QB_PROFILE("PhysicEngine_Contacts");
        DispatchContacts();
    }
    {
        QB_PROFILE("PhysicEngine_Triggers");
        DispatchTriggers();
    }
    dispatching_ = false;
    std::vector<RefPtr<PhysicModel>> removals;
    removals.swap(pendingRemovals_);
    for (const RefPtr<PhysicModel>& model : removals)
        finishRemoval(model.get());
    return true;
}

bool PhysicEngine::isRemovalPending(const PhysicModel* model) const
{
    return std::any_of(pendingRemovals_.begin(), pendingRemovals_.end(),
                       [model](const RefPtr<PhysicModel>& m) { return m.get() == model; });
}

void PhysicEngine::DispatchContacts()
{
    for (size_t i = 0; i < contacts_.size(); ++i) {
        const NxContactPair& pair = contacts_[i];
        NxActor* firstActor = pair.actors[0];
        QB_ASSERT(firstActor);
        NxActor* secondActor = pair.actors[1];
        QB_ASSERT(secondActor);
        PhysicActorUserData* first = recordOf(firstActor);
        PhysicActorUserData* second = recordOf(secondActor);
        QB_ASSERT(first && second);
        if (isRemovalPending(first->model) || isRemovalPending(second->model))
            continue;

        if (first->type != PHYSIC_OBJECT_GROUND) {
            PhysicContactInfo info{first->kind, 0, second->type, first->type, second, first, &pair};
            first->model->HandleContact(info);
        }
        if (second->type != PHYSIC_OBJECT_GROUND && !isRemovalPending(second->model) &&
            !isRemovalPending(first->model)) {
            PhysicContactInfo info{second->kind, 1, first->type, second->type, first, second, &pair};
            second->model->HandleContact(info);
        }
    }
    contacts_.clear();
}

void PhysicEngine::DispatchTriggers()
{
    for (size_t i = 0; i < triggers_.size(); ++i) {
        NxShape* triggerShape = triggers_[i].first;
        NxShape* otherShape = triggers_[i].second;
        PhysicActorUserData* trigger = recordOf(&triggerShape->getActor());
        PhysicActorUserData* other = recordOf(&otherShape->getActor());
        QB_ASSERT(trigger && other);
        if (isRemovalPending(trigger->model) || isRemovalPending(other->model))
            continue;

        const int triggerCode = getShapeCode(*triggerShape);
        const int otherCode = getShapeCode(*otherShape);
        if (trigger->type != PHYSIC_OBJECT_GROUND) {
            PhysicTriggerInfo info{otherCode, triggerCode, other, trigger};
            trigger->model->HandleTrigger(info);
        }
        if (other->type != PHYSIC_OBJECT_GROUND && !isRemovalPending(other->model) &&
            !isRemovalPending(trigger->model)) {
            PhysicTriggerInfo info{triggerCode, otherCode, trigger, other};
            other->model->HandleTrigger(info);
        }
    }
    triggers_.clear();
}

void PhysicEngine::AddModel(PhysicModel* model)
{
    QB_ASSERT(model);
    RefPtr<PhysicModel> keep(model);
    model->setScene(scene_);
    PhysicModel::sdk_ = sdk_;
    model->Init();
    models_.push_back(keep);
}

void PhysicEngine::RemoveModel(PhysicModel* model)
{
    if (!model)
        return;
    if (dispatching_) {
        if (!isRemovalPending(model))
            pendingRemovals_.emplace_back(model);
        return;
    }
    finishRemoval(model);
}

void PhysicEngine::finishRemoval(PhysicModel* model)
{
    RefPtr<PhysicModel> keep(model);
    model->Destroy();
    model->ReleaseAll();
    models_.remove_if([model](const RefPtr<PhysicModel>& m) { return m.get() == model; });
}

void PhysicEngine::QueueContact(const NxContactPair& pair)
{
    contacts_.push_back(pair);
}

void PhysicEngine::QueueTrigger(NxShape* triggerShape, NxShape* otherShape)
{
    triggers_.emplace_back(triggerShape, otherShape);
}

bool PhysicEngine::ToggleDebugRender()
{
    debugRender_ = !debugRender_;
    // While the view is off the runtime need not record it every step.
    if (!debugRender_ && sdk_)
        sdk_->setParameter(NX_VISUALIZATION_SCALE, 0.0f);
    return debugRender_;
}

bool PhysicEngine::ToggleDebugFlag()
{
    debugFlag_ = !debugFlag_;
    return debugFlag_;
}

bool PhysicEngine::IsDebugRender()
{
    return debugRender_;
}
