/*
 * Tests the scene's bookkeeping without opening a window: name look-up, render order, the sequence
 * of one tick, view tests, shadow casters, the render queue and the cached look-up. Probe entities
 * and a fake camera view write to one log, so a single comparison shows how entity ticks, the
 * camera update and the follow calls interleave. The render and caster sets are built by
 * FrameMove(), so tests add entities, tick, and then read them.
 */
#include "gfx/EffectFactory.h"
#include "gfx/RenderQueue.h"
#include "gfx/SceneView.h"
#include "world/Scene3D.h"
#include "world/SceneObjectCache.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Shared by all probes and the fake view, and not reset between tests. Tests clear it after their
// set-up, because adding an entity already logs an "activate" line.
std::vector<std::string> g_log;

// Logs the calls the scene makes on it, each with its name, so tests can check both that a call
// happened and when.
class Probe : public AbstractEntity {
  public:
    Probe() = default;
    Probe(const std::string& name, int order) : AbstractEntity(name) { setRenderOrder(order); }
    QB_ENTITY_TYPE(Probe, "Probe")
    void Init(const char*, float, float, float) override {}
    void Render() override { g_log.push_back("render " + getName()); }
    void FrameMove() override { g_log.push_back("tick " + getName()); }
    void onActivation() override { g_log.push_back("activate " + getName()); }
    // Logs only element 12, the x translation, which is enough to tell whose matrix arrived.
    // std::to_string prints six decimals, so 7 becomes "7.000000".
    void followCamera(Matrix4 m) override { g_log.push_back("follow " + getName() + " " + std::to_string(m.m[12])); }
};

// A camera whose verdict is set by hand: classifyBox gives the same answer for every box, where 0
// means outside. The log switch is off by default so that only the order test sees "camera" lines.
class FakeView : public SceneView {
  public:
    int answer = 1;
    int updates = 0;
    bool log = false;
    Matrix4 matrix;
    void update() override
    {
        ++updates;
        if (log)
            g_log.push_back("camera");
    }
    const Matrix4& getCameraMatrix() const override { return matrix; }
    int classifyBox(BoundingBox&) override { return answer; }
};

// An entity of another type than Probe, for the cache's type check.
class Other : public Probe {
  public:
    // Derives from Probe, so a Probe is not an Other: the cache must refuse a plain Probe even
    // when its name matches.
    explicit Other(const std::string& name) : Probe(name, 8) {}
};

// Returns a counted reference, so the result can be passed straight to addObject without a local
// to keep it alive.
RefPtr<AbstractEntity> probe(const std::string& name, int order = 8)
{
    return RefPtr<AbstractEntity>(new Probe(name, order));
}

// Lists names in the render set's own iteration order, which is the order under test. Call it
// after FrameMove().
std::vector<std::string> renderOrder(const Scene3D& scene)
{
    std::vector<std::string> names;
    for (const auto& entry : scene.getRenderSet())
        names.push_back(entry.second->getName());
    return names;
}

} // namespace

// Look-up and the duplicate check both ignore case, so "Terrain" clashes with "terrain". A refused
// entity is not activated: the log holds one line after three attempts. A null reference is
// refused with false as well.
TEST(Scene3D, NamesIgnoreCaseAndDuplicatesAreRefused)
{
    Scene3D scene;
    g_log.clear();
    EXPECT_TRUE(scene.addObject(probe("terrain", 4)));
    EXPECT_NE(scene.getObject("Terrain"), nullptr);
    EXPECT_FALSE(scene.addObject(probe("Terrain")));
    EXPECT_FALSE(scene.addObject(RefPtr<AbstractEntity>()));
    EXPECT_EQ(g_log, std::vector<std::string>{"activate terrain"});
}

TEST(Scene3D, RenderOrderThenCaseInsensitiveNames)
{
    Scene3D scene;
    scene.addObject(probe("zeta", 8));
    scene.addObject(probe("Alpha", 8));
    scene.addObject(probe("beta", 8));
    scene.addObject(probe("sky", 2));
    // Order 0 keeps this entity out of the render set, so it is missing from the expected list.
    scene.addObject(probe("anchor", 0));
    scene.FrameMove();
    EXPECT_EQ(renderOrder(scene), (std::vector<std::string>{"sky", "Alpha", "beta", "zeta"}));
}

TEST(Scene3D, OrderZeroIsNeitherTickedNorDrawnButFound)
{
    Scene3D scene;
    FakeView view;
    scene.setView(&view);
    scene.addObject(probe("EmptyObject", 0));
    scene.addObject(probe("a", 8));
    g_log.clear();
    scene.FrameMove();
    EXPECT_EQ(g_log, std::vector<std::string>{"tick a"});
    EXPECT_NE(scene.getObject("EmptyObject"), nullptr);
    EXPECT_EQ(renderOrder(scene), std::vector<std::string>{"a"});
}

// The order within a tick matters: ordinary entities first, then the camera, then the terrain,
// then the followers. The terrain is left out of the ordinary round although its order is 4, so it
// ticks once and sees the camera of this tick, not the last one.
TEST(Scene3D, TerrainTicksOnceAfterTheCameraAndFollowersGetTheCameraMatrix)
{
    Scene3D scene;
    FakeView view;
    view.matrix.m[12] = 7.0f;
    view.log = true;
    scene.setView(&view);
    scene.addObject(probe("Terrain", 4));
    RefPtr<AbstractEntity> sky = probe("sky", 2);
    sky->setFollowsCamera(true);
    scene.addObject(sky);
    g_log.clear();
    scene.FrameMove();
    EXPECT_EQ(g_log, (std::vector<std::string>{"tick sky", "camera", "tick Terrain", "follow sky 7.000000"}));
    EXPECT_EQ(view.updates, 1);
    // A hidden terrain still follows the camera: its level of detail is ready when it shows.
    scene.getObject("Terrain")->setRenderOrder(AbstractEntity::kRenderOrderHidden);
    g_log.clear();
    scene.FrameMove();
    EXPECT_EQ(g_log, (std::vector<std::string>{"tick sky", "camera", "tick Terrain", "follow sky 7.000000"}));
}

TEST(Scene3D, ViewTestOnlyForValidBoxes)
{
    Scene3D scene;
    RefPtr<AbstractEntity> boxed = probe("boxed");
    boxed->getBoundingBox().setCenterSize(Point3D(0, 0, 0), 1, 1, 1);
    RefPtr<AbstractEntity> unboxed = probe("unboxed");
    scene.addObject(boxed);
    scene.addObject(unboxed);
    // No camera yet: every tested box is outside.
    scene.FrameMove();
    // With no view set, a valid box counts as outside, while an entity with an empty box is not
    // tested and keeps its flag.
    EXPECT_FALSE(boxed->inFrustum());
    EXPECT_TRUE(unboxed->inFrustum());
    FakeView view;
    scene.setView(&view);
    scene.FrameMove();
    EXPECT_TRUE(boxed->inFrustum());
    view.answer = 0;
    // Cleared by hand to show that a tick does not set the flag back to true for an entity without
    // a box.
    unboxed->setInFrustum(false);
    scene.FrameMove();
    EXPECT_FALSE(boxed->inFrustum());
    EXPECT_FALSE(unboxed->inFrustum()); // an empty box keeps its previous flag
}

TEST(Scene3D, ShadowAndBlurSetsReflectTheLastTick)
{
    Scene3D scene;
    RefPtr<AbstractEntity> rider = probe("rider0");
    scene.addObject(rider);
    // Setting the flag does not reach the caster set by itself; the next tick collects it.
    rider->setCastsShadow(true);
    Scene3D::ObjectMap casters;
    scene.getShadowCasters(casters);
    EXPECT_TRUE(casters.empty());
    scene.FrameMove();
    scene.getShadowCasters(casters);
    EXPECT_EQ(casters.size(), 1u);
    scene.removeObject("RIDER0");
    // Removal takes effect at once, with no tick between. The map still holds the rider from the
    // call above, so this also shows that getShadowCasters drops old entries instead of adding to
    // them.
    scene.getShadowCasters(casters);
    EXPECT_TRUE(casters.empty());
    EXPECT_EQ(scene.size(), 0u);
}

TEST(Scene3DDeathTest, RemovingAMissingNameStopsWithNonZeroStatus)
{
    // The statement runs in a child process, so the exit with status 3 does not end the test
    // program. The scene is built inside it for the same reason.
    EXPECT_EXIT(
        {
            Scene3D scene;
            scene.removeObject("ghost");
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(Scene3DRenderQueue, FirstTickCreatesTheQueueSizedByTheEffects)
{
    Scene3D scene;
    EXPECT_EQ(scene.getRenderQueue(), nullptr);
    scene.FrameMove();
    ASSERT_NE(scene.getRenderQueue(), nullptr);
    // Kept to compare after the second tick: the queue is made once and then reused, so a pointer
    // to it stays good across ticks.
    RenderQueue* first = scene.getRenderQueue();
    EXPECT_EQ(first->GetBin(0).NumLists(), fx::GetNumEffects());
    scene.FrameMove();
    EXPECT_EQ(scene.getRenderQueue(), first);
}

// The cache must answer what a fresh look-up answers after every change of the scene, also when a
// new scene takes the place of a destroyed one at the same address.
TEST(SceneObjectCache, AnswersAsAFreshLookUpAfterEveryChange)
{
    // std::optional stores the scene inside itself, so reset() and emplace() build the new scene
    // at the same address. That is the case a cache comparing only addresses would get wrong.
    std::optional<Scene3D> scene;
    scene.emplace();
    SceneObjectCache<Other> cache("Terrain");
    EXPECT_EQ(cache.get(*scene), nullptr);

    // Held to the end of the test, so the second entity cannot be given the same address and a
    // stale answer cannot pass for the right one.
    RefPtr<AbstractEntity> first(new Other("terrain"));
    scene->addObject(first);
    EXPECT_EQ(cache.get(*scene), first.get()) << "names compare without case";
    scene->addObject(probe("rider0"));
    EXPECT_EQ(cache.get(*scene), first.get());

    scene->removeObject("TERRAIN");
    EXPECT_EQ(cache.get(*scene), nullptr);
    scene->addObject(probe("terrain"));
    EXPECT_EQ(cache.get(*scene), nullptr) << "an entity of another type is not the one asked for";
    scene->removeObject("terrain");
    RefPtr<AbstractEntity> second(new Other("terrain"));
    scene->addObject(second);
    EXPECT_EQ(cache.get(*scene), second.get());

    // One cache asked about two scenes in turn must not carry the answer of one over to the other.
    Scene3D elsewhere;
    EXPECT_EQ(cache.get(elsewhere), nullptr);
    EXPECT_EQ(cache.get(*scene), second.get());

    const Scene3D* place = &*scene;
    scene.reset();
    scene.emplace();
    // Guards the premise of the last check: at a different address it would prove nothing about
    // reuse.
    ASSERT_EQ(&*scene, place);
    EXPECT_EQ(cache.get(*scene), nullptr) << "a new scene in the old one's place";
}
