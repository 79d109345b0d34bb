// The Bullet classes a scene is made of, with the hooks that give it the runtime's rules.
#include "RuntimeCore.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

namespace nx {

namespace {

// Object pairs: same actor, both static, never-colliding shapes and trigger-trigger pairs never meet;
// otherwise the groups present on both sides must collide somewhere.
class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        const ObjectTag* a = tagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* b = tagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b || a->actor == b->actor)
            return false;
        if (a->role == ObjectRole::Aux || b->role == ObjectRole::Aux)
            return false;
        if (a->role == ObjectRole::Trigger && b->role == ObjectRole::Trigger)
            return false;
        if (!a->actor->dynamic && !b->actor->dynamic)
            return false;
        return (collideMask(*a) & groupBits(*b)) != 0;
    }

  private:
    static NxU32 groupBits(const ObjectTag& t)
    {
        return t.role == ObjectRole::Body ? t.actor->groupBits : 1u << t.shape->group;
    }
    static NxU32 collideMask(const ObjectTag& t)
    {
        return t.role == ObjectRole::Body ? t.actor->collideMask : t.actor->scene->collideRow[t.shape->group];
    }
};

// Contacts need a body the solver moves (kinematic against static finds nothing); triggers follow
// Bullet's own rule (something awake on either side).
class SceneDispatcher : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override
    {
        if (!btCollisionDispatcher::needsCollision(o0, o1))
            return false;
        const ObjectTag* a = tagOf(o0);
        const ObjectTag* b = tagOf(o1);
        if (!a || !b)
            return true;
        if (a->role == ObjectRole::Trigger || b->role == ObjectRole::Trigger)
            return true;
        if (!a->actor->simulated() && !b->actor->simulated())
            return false;
        return a->actor->joints.empty() || !jointedWithoutCollision(a->actor, b->actor);
    }
};

// Bullet gives both friction rows of a contact one coefficient; anisotropic contacts get the second
// row's own coefficient here, after the rows are built and before they are solved. Each island is
// solved on its own with as many iterations as its bodies ask for (the board and ragdoll ask for 30,
// which the rest of the world need not pay).
class SceneSolver : public btSequentialImpulseConstraintSolver {
  public:
    explicit SceneSolver(NxScene::Core* scene) : scene_(scene) {}

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override
    {
        NxU32 iterations = scene_->minIterations;
        for (int i = 0; i < numBodies; ++i)
            if (const ObjectTag* t = tagOf(bodies[i]); t && t->role == ObjectRole::Body)
                iterations = std::max(iterations, t->actor->iterations);
        btContactSolverInfo own = info;
        own.m_numIterations = int(iterations);
        // The island's contacts in an order of their own (see manifoldBefore): Bullet hands them
        // over in an order that depends on the rest of the world. The joints keep Bullet's order,
        // that of their making: the ragdoll's joints were tuned in it (sorted by their actors, a
        // limp ragdoll no longer came to rest on the snow but 11 cm in it).
        std::sort(manifolds, manifolds + numManifolds, manifoldBefore);
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, own, debugDrawer, dispatcher);
    }

  protected:
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override
    {
        int first = m_tmpSolverContactConstraintPool.size();
        btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
        if (scene_->secondFriction.empty())
            return;
        for (int i = first; i < m_tmpSolverContactConstraintPool.size(); ++i) {
            const btSolverConstraint& c = m_tmpSolverContactConstraintPool[i];
            auto it = scene_->secondFriction.find(static_cast<const btManifoldPoint*>(c.m_originalContactPoint));
            if (it == scene_->secondFriction.end())
                continue;
            int second = c.m_frictionIndex + 1;
            if (second < m_tmpSolverContactFrictionConstraintPool.size())
                m_tmpSolverContactFrictionConstraintPool[second].m_friction = it->second;
        }
    }

  private:
    NxScene::Core* scene_;
};

// Shape pairs inside compounds obey the group table too.
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1)
{
    const auto* a = static_cast<const NxShape::Core*>(s0->getUserPointer());
    const auto* b = static_cast<const NxShape::Core*>(s1->getUserPointer());
    if (!a || !b)
        return true;
    return a->actor->scene->groupsCollide(a->group, b->group);
}

} // namespace

void SceneWorld::solveConstraints(btContactSolverInfo& info)
{
    scene_->prepareContacts();
    btDiscreteDynamicsWorld::solveConstraints(info);
    scene_->recordContacts();
}

void SceneWorld::integrateTransforms(btScalar timeStep)
{
    scene_->limitVelocities();
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

void buildSceneWorld(NxScene::Core& c)
{
    gCompoundChildShapePairCallback = childPairAllowed;
    gCompoundCompoundChildShapePairCallback = childPairAllowed;

    c.configuration = std::make_unique<btDefaultCollisionConfiguration>();
    // A box sliding over a plane or a triangle is refreshed with a single new contact point per
    // sub-step by default and rocks on it; a few perturbed tests give it its whole face.
    c.configuration->setConvexConvexMultipointIterations(3, 3);
    c.configuration->setPlaneConvexMultipointIterations(3, 3);
    c.dispatcher = std::make_unique<SceneDispatcher>(c.configuration.get());
    c.broadphase = std::make_unique<btDbvtBroadphase>();
    c.solver = std::make_unique<SceneSolver>(&c);
    c.world =
        std::make_unique<SceneWorld>(&c, c.dispatcher.get(), c.broadphase.get(), c.solver.get(), c.configuration.get());
    c.filter = std::make_unique<PairFilter>();
    c.world->getPairCache()->setOverlapFilterCallback(c.filter.get());
    // Gravity is applied per body by the scene (bodies can switch it off).
    c.world->setGravity(btVector3(0, 0, 0));
    // Static objects only move when the game moves them; their bounds are updated then.
    c.world->setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = c.world->getSolverInfo();
    info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING |
                         SOLVER_DISABLE_IMPLICIT_CONE_FRICTION;
    info.m_numIterations = int(c.minIterations);
    info.m_minimumSolverBatchSize = 1; // islands one by one, each with its own iteration count
}

void NxScene::Core::refilter(btCollisionObject* object)
{
    if (object && object->getBroadphaseHandle())
        broadphase->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(object->getBroadphaseHandle(),
                                                                                     dispatcher.get());
    fullRecollide = true;
}

void NxScene::Core::dropContacts(const btCollisionObject* object, int childIndex)
{
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const bool first = m->getBody0() == object;
        if (!first && m->getBody1() != object)
            continue;
        for (int j = m->getNumContacts() - 1; j >= 0; --j) {
            const btManifoldPoint& cp = m->getContactPoint(j);
            if (childIndex < 0 || (first ? cp.m_index0 : cp.m_index1) == childIndex)
                m->removeContactPoint(j);
        }
    }
}

void NxScene::Core::refilterAll()
{
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i]->getBroadphaseHandle())
            broadphase->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(
                objects[i]->getBroadphaseHandle(), dispatcher.get());
    fullRecollide = true;
}

} // namespace nx
