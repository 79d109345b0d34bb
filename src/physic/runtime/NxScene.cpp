/*
 * Builds a scene, manages the lifetime of its actors and materials, and takes its collision rules,
 * timing and report settings. Actors and materials are owned through unique_ptr lists in the core,
 * with actorList as a plain-pointer view of the actors. Time advances in two calls: simulate only
 * notes the elapsed time, and fetchResults runs the step with it. Collision groups are kept as 32
 * rows of bits that the broadphase filter and the contact code read, so a change to them also
 * refreshes the actors' masks and the cached pairs.
 */
#include "RuntimeCore.h"

#include <algorithm>

namespace nx {

void buildSceneWorld(NxScene::Core& c);
void detachJoints(NxActor::Core& actor);

NxScene::NxScene(std::unique_ptr<Core> core) : core_(std::move(core)) {}

NxScene::~NxScene()
{
    Core& c = *core_;
    // Joints and actors go first (their objects live in the world), then the world.
    while (!c.joints.empty())
        releaseJoint(*c.joints.back());
    while (!c.actors.empty())
        releaseActor(*c.actors.back());
    // The world was given plain pointers to the solver, broadphase, dispatcher and configuration,
    // so it is destroyed before them. The dispatcher was built from the configuration and goes
    // before it for the same reason.
    c.world.reset();
    c.solver.reset();
    c.broadphase.reset();
    c.dispatcher.reset();
    c.configuration.reset();
}

NxU32 NxScene::Core::pairFlagsOf(NxActorGroup a, NxActorGroup b) const
{
    // The smaller group goes in the upper 16 bits, so (5, 2) and (2, 5) both look up 0x00020005. A
    // pair that was never set reads as 0.
    if (a > b)
        std::swap(a, b);
    auto it = pairFlags.find((NxU32(a) << 16) | b);
    return it == pairFlags.end() ? 0 : it->second;
}

NxReal NxScene::Core::parameter(NxParameter p) const
{
    return sdk->params[p];
}

NxMaterial& NxScene::Core::material(NxMaterialIndex index) const
{
    // An index out of range or an emptied slot falls back to material 0, which makeScene creates
    // and releaseMaterial refuses to remove.
    if (index < materials.size() && materials[index])
        return *materials[index];
    return *materials[0];
}

std::unique_ptr<NxScene> makeScene(NxPhysicsSDK::Core* sdk, const NxSceneDesc& desc)
{
    auto core = std::make_unique<NxScene::Core>();
    NxScene::Core& c = *core;
    c.sdk = sdk;
    c.gravity = desc.gravity;
    c.contactReport = desc.userContactReport;
    c.triggerReport = desc.userTriggerReport;
    c.maxTimestep = desc.maxTimestep;
    c.maxIter = desc.maxIter;
    c.method = desc.timeStepMethod;
    // This is the floor for every island: SceneSolver starts from it and raises it to the largest
    // count among the island's bodies.
    c.minIterations = std::max<NxU32>(1, desc.solverIterationCount);
    // With all bits set, every group collides with every other until setGroupCollisionFlag clears
    // a pair.
    for (NxU32& row : c.collideRow)
        row = 0xffffffffu;
    // The solver and the world keep the address of c. It stays valid when the core is handed to
    // the scene below, because the unique_ptr moves and the object does not.
    buildSceneWorld(c);
    auto scene = std::make_unique<NxScene>(std::move(core));
    NxScene::Core& sc = scene->core();
    sc.self = scene.get();
    NxMaterialDesc defaults;
    defaults.dynamicFriction = 0.5f;
    defaults.staticFriction = 0.5f;
    sc.materials.push_back(std::make_unique<NxMaterial>(scene.get(), 0, defaults));
    return scene;
}

NxPhysicsSDK& NxScene::getPhysicsSDK() const
{
    return *core_->sdk->self;
}
void NxScene::setGravity(const NxVec3& gravity)
{
    core_->gravity = gravity;
}
void NxScene::getGravity(NxVec3& gravity) const
{
    gravity = core_->gravity;
}

// ---- actors ------------------------------------------------------------------------------------

static const char* actorDescProblem(const NxActorDesc& desc)
{
    // Only words the reason for a refusal that isValid() has already decided. The first check that
    // fails wins, and the last return covers whatever is left.
    if (desc.shapes.empty())
        return "no shapes";
    for (const NxShapeDesc* s : desc.shapes)
        if (!s || !s->isValid())
            return "an invalid shape description";
    if (desc.body) {
        if (!desc.body->isValid())
            return "an invalid body description";
        // Written as !(x > 0) rather than x <= 0, so that NaN counts as missing too.
        if (!(desc.body->mass > 0) && !(desc.density > 0))
            return "a body without mass or density";
        for (const NxShapeDesc* s : desc.shapes)
            if (!shapeHasVolume(s->getType()))
                return "a shape without volume on a dynamic actor";
    }
    return "an invalid pose or density";
}

NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    Core& c = *core_;
    const char* name = desc.name ? desc.name : "";
    if (!desc.isValid()) {
        NX_REPORT(NXE_INVALID_PARAMETER, "createActor: actor <%s> refused: %s", name, actorDescProblem(desc));
        return nullptr;
    }
    auto core = std::make_unique<NxActor::Core>();
    NxActor::Core& a = *core;
    a.scene = &c;
    a.name = name;
    a.group = desc.group;
    a.actorFlags = desc.flags;
    a.dynamic = desc.body != nullptr;
    a.pose = desc.globalPose;
    for (const NxShapeDesc* sd : desc.shapes) {
        // Nothing has been added to the world yet, so a refusal from here on only has to let the
        // local core go, together with the shapes made so far.
        std::unique_ptr<NxShape> shape = makeShape(&a, *sd);
        if (!shape) {
            NX_REPORT(NXE_INVALID_PARAMETER, "createActor: actor <%s> refused: a shape's geometry cannot be used",
                      name);
            return nullptr;
        }
        a.shapeList.push_back(shape.get());
        a.shapes.push_back(std::move(shape));
    }

    if (a.dynamic) {
        const NxBodyDesc& b = *desc.body;
        a.bodyFlags = b.flags;
        a.linearDamping = b.linearDamping;
        a.angularDamping = b.angularDamping;
        a.maxAngularVelocity = b.maxAngularVelocity;
        a.sleepLinear = b.sleepLinearVelocity;
        a.sleepAngular = b.sleepAngularVelocity;
        a.iterations = std::min<NxU32>(b.solverIterationCount, 255);
        // Mass and inertia are taken as given only when both are present; otherwise mass, mass
        // frame and inertia are all worked out from the shapes.
        if (b.mass > 0 && !b.massSpaceInertia.isZero()) {
            a.mass = b.mass;
            a.massLocal = b.massLocalPose;
            a.inertia = b.massSpaceInertia;
        } else {
            std::vector<NxShape::Core*> solid, all;
            for (auto& s : a.shapes) {
                all.push_back(&s->core());
                if (!s->core().isTrigger())
                    solid.push_back(&s->core());
            }
            // A given mass wins over the density: mass 80 with density 1000 passes on density 0
            // and mass 80.
            NxReal density = b.mass > 0 ? 0 : desc.density;
            MassProperties mp;
            // Triggers are left out at first. They count only if the solid shapes yield no mass,
            // as for an actor made of triggers alone.
            if (!computeMassProperties(solid, density, b.mass, mp) &&
                !computeMassProperties(all, density, b.mass, mp)) {
                NX_REPORT(NXE_INVALID_PARAMETER, "createActor: actor <%s> refused: its shapes give no mass", name);
                return nullptr;
            }
            a.mass = mp.mass;
            a.massLocal = mp.frame;
            a.inertia = mp.inertia;
        }
        btRigidBody::btRigidBodyConstructionInfo info(a.mass, nullptr, nullptr, toBt(a.inertia));
        // Bullet places a body's origin at its centre of mass, so the start transform is the
        // actor's pose times the mass frame, not the pose alone.
        info.m_startWorldTransform = toBt(a.pose * a.massLocal);
        // Friction comes from the materials: setContactMaterial writes each contact's coefficients
        // before the solver runs.
        info.m_friction = 0;
        a.body = std::make_unique<btRigidBody>(info);
        a.bodyTag = ObjectTag{ObjectRole::Body, &a, nullptr};
        // The tag lives inside the actor's core on the heap, so this pointer outlasts the move of
        // the core into the NxActor below.
        a.body->setUserPointer(&a.bodyTag);
        a.body->setDamping(0, 0);
    }

    auto actor = std::make_unique<NxActor>(std::move(core));
    a.self = actor.get();
    // Ids are handed out once no refusal is possible, so a refused description uses none. They
    // follow creation order, and manifoldBefore sorts contacts by them, which ties the solving
    // order to the order of creation.
    a.id = c.nextActorId++;
    for (auto& s : a.shapes)
        s->core().id = c.nextShapeId++;
    actor->userData = desc.userData;
    a.addToWorld();
    if (a.dynamic) {
        const NxBodyDesc& b = *desc.body;
        a.applyFreezeFactors();
        a.applySleepThresholds();
        if (b.CCDMotionThreshold > 0)
            actor->setCCDMotionThreshold(b.CCDMotionThreshold);
        // For an actor that is not simulated, the description's velocities and wake-up counter are
        // ignored.
        if (a.simulated()) {
            actor->setLinearVelocity(b.linearVelocity);
            actor->setAngularVelocity(b.angularVelocity);
            actor->wakeUp(b.wakeUpCounter);
        }
    }
    NxActor* result = actor.get();
    c.actors.push_back(std::move(actor));
    c.actorList.push_back(result);
    return result;
}

void NxScene::releaseActor(NxActor& actor)
{
    Core& c = *core_;
    auto it = std::find_if(c.actors.begin(), c.actors.end(), [&](const auto& a) { return a.get() == &actor; });
    if (it == c.actors.end())
        return;
    NxActor::Core& a = actor.core();
    // The actor is taken out of the scene's records, its joints and the world while it still
    // exists. Erasing it from c.actors destroys it, so that comes last.
    c.forgetActor(&a);
    detachJoints(a);
    a.removeFromWorld();
    c.actorList.erase(std::find(c.actorList.begin(), c.actorList.end(), &actor));
    c.actors.erase(it);
}

NxFluid* NxScene::createFluid(const NxFluidDesc&)
{
    NX_REPORT(NXE_INVALID_OPERATION, "createFluid: fluids are not supported by this runtime");
    return nullptr;
}

NxU32 NxScene::getNbActors() const
{
    return NxU32(core_->actorList.size());
}
NxActor** NxScene::getActors()
{
    // Points straight into actorList: creating an actor may move the array and releasing one
    // shifts its entries, so fetch it again after either.
    return core_->actorList.data();
}

// ---- materials ---------------------------------------------------------------------------------

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    Core& c = *core_;
    if (!desc.isValid()) {
        NX_REPORT(NXE_INVALID_PARAMETER, "createMaterial: invalid material description");
        return nullptr;
    }
    // The lowest free slot from 1 up is reused: with 0, 1 and 3 in use the next material gets 2.
    // An index kept after a release can therefore come to mean another material.
    size_t index = 1;
    while (index < c.materials.size() && c.materials[index])
        ++index;
    if (index > 0xffff) {
        NX_REPORT(NXE_OUT_OF_MEMORY, "createMaterial: no material index left");
        return nullptr;
    }
    if (index == c.materials.size())
        c.materials.emplace_back();
    c.materials[index] = std::make_unique<NxMaterial>(this, NxMaterialIndex(index), desc);
    return c.materials[index].get();
}

void NxScene::releaseMaterial(NxMaterial& material)
{
    Core& c = *core_;
    NxMaterialIndex i = material.getMaterialIndex();
    if (i == 0 || i >= c.materials.size() || c.materials[i].get() != &material)
        return;
    c.materials[i].reset();
    // Trailing empty slots are trimmed so that the highest index belongs to a live material. With
    // 0 to 3 in use, releasing 2 leaves a gap; releasing 3 then removes both slots and the highest
    // index becomes 1.
    while (c.materials.size() > 1 && !c.materials.back())
        c.materials.pop_back();
}

NxMaterial* NxScene::getMaterialFromIndex(NxMaterialIndex index)
{
    return &core_->material(index);
}
NxMaterialIndex NxScene::getHighestMaterialIndex() const
{
    return NxMaterialIndex(core_->materials.size() - 1);
}

NxU32 NxScene::getNbMaterials() const
{
    return NxU32(
        std::count_if(core_->materials.begin(), core_->materials.end(), [](const auto& m) { return m != nullptr; }));
}

// ---- collision rules, timing, reports ----------------------------------------------------------

void NxScene::setGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2, bool enable)
{
    Core& c = *core_;
    // A row has 32 bits, so larger groups are refused before they reach a shift. An unchanged flag
    // returns early and spares the refiltering below.
    if (group1 >= 32 || group2 >= 32 || getGroupCollisionFlag(group1, group2) == enable)
        return;
    if (enable) {
        // Both rows are set, since PairFilter tests one side's row against the other side's
        // groups. For groups 3 and 5, row 3 gets bit 5 and row 5 gets bit 3.
        c.collideRow[group1] |= 1u << group2;
        c.collideRow[group2] |= 1u << group1;
    } else {
        c.collideRow[group1] &= ~(1u << group2);
        c.collideRow[group2] &= ~(1u << group1);
    }
    // PairFilter reads the actors' masks, so they are brought up to date before refilterAll drops
    // the cached pairs.
    for (auto& a : c.actors)
        a->core().recomputeMasks();
    c.refilterAll();
}

bool NxScene::getGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2) const
{
    return group1 < 32 && group2 < 32 && core_->groupsCollide(group1, group2);
}

void NxScene::setActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2, NxU32 flags)
{
    // Same ordering as in pairFlagsOf; without it, flags set as (5, 2) would not be found again.
    if (group1 > group2)
        std::swap(group1, group2);
    core_->pairFlags[(NxU32(group1) << 16) | group2] = flags;
}

NxU32 NxScene::getActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2) const
{
    return core_->pairFlagsOf(group1, group2);
}

void NxScene::setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method)
{
    // The negated test also refuses NaN. A refused call leaves the previous timing in force.
    if (!(maxTimestep > 0) || maxIter < 1) {
        NX_REPORT(NXE_INVALID_PARAMETER, "setTiming: invalid timing %g / %u", maxTimestep, maxIter);
        return;
    }
    core_->maxTimestep = maxTimestep;
    core_->maxIter = maxIter;
    core_->method = method;
}

void NxScene::getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const
{
    maxTimestep = core_->maxTimestep;
    maxIter = core_->maxIter;
    method = core_->method;
}

void NxScene::setUserContactReport(NxUserContactReport* report)
{
    core_->contactReport = report;
}
NxUserContactReport* NxScene::getUserContactReport() const
{
    return core_->contactReport;
}
void NxScene::setUserTriggerReport(NxUserTriggerReport* report)
{
    core_->triggerReport = report;
}
NxUserTriggerReport* NxScene::getUserTriggerReport() const
{
    return core_->triggerReport;
}

// ---- stepping ----------------------------------------------------------------------------------

// Threads: the step runs here, on the thread that fetches the results, rather than on a thread of
// its own between simulate and fetchResults. The game overlaps little work with a step, and running
// it in the fetch keeps the scene unchanged (and safe to ray-cast) while "simulating" and makes every
// run deterministic.
void NxScene::simulate(NxReal elapsedTime)
{
    Core& c = *core_;
    // A second call before fetchResults is refused, and its elapsed time is dropped rather than
    // added to the pending one.
    if (c.stepPending) {
        NX_REPORT(NXE_INVALID_OPERATION, "simulate: a step is already pending");
        return;
    }
    c.streams.clear();
    c.stepPending = true;
    c.pendingDt = elapsedTime;
}

bool NxScene::fetchResults(NxSimulationStatus, bool, NxU32* errorState)
{
    Core& c = *core_;
    if (errorState)
        *errorState = 0;
    if (!c.stepPending)
        return true;
    // Cleared before the step runs, so a fetchResults made from within it would return at once
    // instead of stepping again.
    c.stepPending = false;
    ++c.stepCount;
    c.step(c.pendingDt);
    return true;
}

bool NxScene::checkResults(NxSimulationStatus, bool) const
{
    // There is never anything to wait for, as the step runs inside fetchResults.
    return true;
}
NxU32 NxScene::getLastSubstepCount() const
{
    return core_->lastSubsteps;
}
NxU32 NxScene::getStepCount() const
{
    return core_->stepCount;
}
const NxDebugRenderable* NxScene::getDebugRenderable() const
{
    return &core_->debug;
}

} // namespace nx
