// The snow trails inside the terrain entity: the terrain as the courses' store of rider tracks
// (a course's track file loaded, refused when damaged, hidden again), and a ball rolling down
// the game's mountain in the physics scene, laying a trail at its contact each tick, drawn by
// the terrain into terrain_trail.png.
#include "TerrainTestSupport.h"

#include "data/Course.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/RenderTarget.h"
#include "gfx/SkyShaderState.h"
#include "physic/PhysicGroups.h"
#include "physic/runtime/NxActor.h"
#include "physic/runtime/NxShape.h"
#include "services/SetupData.h"
#include "terrain/SnowTrailContainer.h"
#include "terrain/SnowTrailManager.h"

#include "support/AfternoonSky.h"
#include "support/FakeCamera.h"
#include "support/SavePicture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

using namespace terraintest;

namespace {

std::size_t storedVertices(const SnowTrailContainer& grid)
{
    std::size_t n = 0;
    for (const TrailCell& c : grid.getCells())
        for (const auto& list : c.lists)
            n += list.size();
    return n;
}

// Runs the test inside a folder of its own, so that the courses' "userdata/" is the test's.
struct InTempFolder {
    qbtest::TempDir dir;
    std::string old;
    InTempFolder()
    {
        char buf[4096];
        old = ::getcwd(buf, sizeof buf) ? buf : ".";
        EXPECT_EQ(::chdir(dir.path().c_str()), 0);
        ::mkdir("userdata", 0755);
    }
    ~InTempFolder() { EXPECT_EQ(::chdir(old.c_str()), 0); }
};

std::string captured(const std::function<void()>& f)
{
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST_F(TerrainGLTest, TheTerrainKeepsTheCoursesRiderTracks)
{
    InTempFolder folder;
    RefPtr<Terrain> terrain(new Terrain);
    captured([&] { terrain->Init("terrain", 0.0f, 0.0f, 0.0f); });
    SnowTrailManager* trails = terrain->getSnowTrailManager();
    SnowTrailContainer* grid = terrain->getSnowTrailContainer();
    ASSERT_NE(trails, nullptr);
    ASSERT_EQ(trails->getContainer(), grid);
    EXPECT_EQ(grid->getNumCellsWidth(), 64);
    EXPECT_EQ(grid->getNumCellsHeight(), 64);
    EXPECT_EQ(grid->maxTrails(), unsigned(theSetupData().snowTrailDetail));
    ASSERT_NE(getRiderTrackStore(), nullptr);

    // A run's track, saved as the course's track file.
    {
        SnowTrack run;
        run.reset(0, 0, nullptr);
        for (int i = 0; i < 10; ++i)
            run.addNode(Point3D(100, 20, 0.5f * float(i)), Point3D(101, 20, 0.5f * float(i)), 1.0f);
        std::FILE* f = std::fopen("userdata/Slalom.qbct", "wb");
        ASSERT_TRUE(run.save(f));
        std::fclose(f);
    }
    trails->createTrack(1000); // the rider's first track, id 0
    Course course;
    course.track_filename = "Slalom.qbct";
    std::string out = captured([&] { course.loadTrack(); });
    EXPECT_NE(out.find(" load snow track userdata/Slalom.qbct"), std::string::npos) << out;
    EXPECT_NE(out.find("Snow Trail File : userdata/Slalom.qbct  1"), std::string::npos) << out;
    EXPECT_NE(out.find(" Snowtrailid 1"), std::string::npos) << out;
    EXPECT_EQ(course.getTrackId(), 1);
    EXPECT_EQ(storedVertices(*grid), 0u) << "its quads wait until they are seen";
    EXPECT_EQ(grid->getWaitingQuads(), 9u);
    qbtest::FakeCamera camera;
    camera.lookAt(Point3D(100, 80, 60), Point3D(100, 20, 0));
    trails->update(&camera);
    EXPECT_EQ(storedVertices(*grid), 6u * 9);
    EXPECT_EQ(trails->getTracks().size(), 2u);

    // The course's release hides its trail.
    captured([&] { course.releaseTrack(); });
    EXPECT_EQ(course.getTrackId(), -1);
    EXPECT_EQ(storedVertices(*grid), 0u);
    EXPECT_EQ(grid->getStoredLoadedQuads(), 0u);
    EXPECT_EQ(trails->getTracks().size(), 1u);

    // A damaged track file: nothing is kept.
    qbtest::writeFile("userdata/Broken.qbct", "QBTL\x01garbage");
    Course broken;
    broken.track_filename = "Broken.qbct";
    out = captured([&] { broken.loadTrack(); });
    EXPECT_NE(out.find(" Snowtrailid -1"), std::string::npos) << out;
    EXPECT_EQ(broken.getTrackId(), -1);
    EXPECT_EQ(trails->getTracks().size(), 1u);
    EXPECT_EQ(storedVertices(*grid), 0u);

    // The newest terrain is the store; an older one going leaves it in place.
    RefPtr<Terrain> newer(new Terrain);
    RiderTrackStore* newest = getRiderTrackStore();
    EXPECT_NE(newest, nullptr);
    terrain = nullptr;
    EXPECT_EQ(getRiderTrackStore(), newest);
    newer = nullptr;
    EXPECT_EQ(getRiderTrackStore(), nullptr);
}

namespace {

constexpr int kTrailW = 1024;
constexpr int kTrailH = 576;
constexpr float kBallRadius = 1.0f;
constexpr float kBallMass = 80.0f;
// The trail: a node at the contact, its edges this far to each side across the motion.
constexpr float kHalfWidth = 0.6f;
constexpr float kTrailWidth = 2.0f * kHalfWidth;
// Ticks of the hub's update interval (8 ms): twelve seconds of rolling.
constexpr int kTicks = 1500;
// Ground normals' y of the slopes the ball starts on: 30 and 15 degrees.
constexpr float kSteepest = 0.866f;
constexpr float kGentlest = 0.966f;

// A ball on the ground, as a log would roll: one dynamic sphere.
class BallModel : public PhysicModel {
  public:
    explicit BallModel(const Point3D& start) : PhysicModel(nullptr, "trailball"), start_(start) {}
    void Init() override
    {
        nx::NxSphereShapeDesc sphere;
        sphere.radius = kBallRadius;
        sphere.group = COLLISION_GROUP_LOG;
        nx::NxBodyDesc body;
        body.mass = kBallMass;
        body.angularDamping = 0.3f;
        nx::NxActorDesc desc;
        desc.body = &body;
        desc.globalPose.t = nx::NxVec3(start_.x, start_.y, start_.z);
        desc.shapes.push_back(&sphere);
        actor = CreateActor(desc, 0, PHYSIC_OBJECT_TREE_LOG);
        if (actor)
            actor->setGroup(ACTOR_GROUP_TRIGGER);
    }
    void Destroy() override
    {
        ReleaseActor(actor);
        actor = nullptr;
    }
    nx::NxActor* actor = nullptr;

  private:
    Point3D start_;
};

struct TrailPicture : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;

    TrailPicture() { qbtest::afternoonSky(sky); }
    void SetUp() override
    {
        TerrainGLTest::SetUp();
        camera.aspect = float(kTrailW) / float(kTrailH);
        camera.nearPlane = 0.5f;
        setEffectSky(&sky);
        setEffectView(&camera);
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(&camera);
    }
    void TearDown() override
    {
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(nullptr);
        setEffectView(nullptr);
        setEffectSky(nullptr);
        terrainSwitches().trails = true;
    }
    std::vector<unsigned char> draw(Terrain& terrain, RenderTarget& target, bool& depthWrites, bool& culling)
    {
        target.Begin();
        glViewport(0, 0, kTrailW, kTrailH);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        uploadVertexProgramEnv(sky);
        terrain.FrameMove();
        terrain.FrameMove();
        glClearColor(0.55f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        terrain.Render();
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        depthWrites = mask == GL_TRUE;
        culling = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
        glFinish();
        std::vector<unsigned char> rgb = qbtest::readFramebufferRGB(kTrailW, kTrailH);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        target.End();
        return rgb;
    }
};

} // namespace

// A ball rolls down a slope of the game's mountain; each tick a node at its contact point, 0.6 m
// to each side across its velocity. The terrain draws the groove along its path.
TEST_F(TrailPicture, ABallRollingDownTheMountainLeavesAGroove)
{
    Terrain* terrain = testMountain();
    ASSERT_NE(terrain, nullptr);
    PhysicEngine* engine = physics();
    ASSERT_NE(engine, nullptr);
    ASSERT_FALSE(engine->isSimulating());

    // The first place, scanning the mountain row by row, where the ground falls at 15 to 30
    // degrees and still falls 60 m further down.
    Point3D start;
    bool found = false;
    for (float z = -3000.0f; z <= 3000.0f && !found; z += 150.0f)
        for (float x = -3000.0f; x <= 3000.0f && !found; x += 150.0f) {
            Point3D n, below;
            if (!terrain->getNormal(x, z, n) || n.y < kSteepest || n.y > kGentlest)
                continue;
            const Point3D down = queryMostSteepestDirection(terrain, Point3D(x, 0, z), 8.0f);
            if (!terrain->getNormal(x + down.x * 60.0f, z + down.z * 60.0f, below) || below.y > kGentlest)
                continue;
            start = Point3D(x, 0.0f, z);
            found = true;
        }
    ASSERT_TRUE(found);
    terrain->getHeight(start.x, start.z, start.y);
    start.y += kBallRadius + 0.2f;
    RefPtr<BallModel> ball(new BallModel(start));
    engine->AddModel(ball.get());
    ASSERT_NE(ball->actor, nullptr);

    SnowTrack* track = terrain->getSnowTrailManager()->createTrack(1000);
    std::vector<Point3D> path;
    for (int tick = 0; tick < kTicks; ++tick) {
        engine->Simulate();
        engine->FetchResults();
        const nx::NxVec3 p = ball->actor->getGlobalPosition();
        const nx::NxVec3 v = ball->actor->getLinearVelocity();
        Point3D contact(p.x, 0.0f, p.z);
        if (!terrain->getHeight(contact.x, contact.z, contact.y))
            break;
        Point3D across(-v.z, 0.0f, v.x);
        if (across.magsquared() < 1e-4f)
            continue; // at rest: no direction yet
        across = across * (1.0f / std::sqrt(across.magsquared()));
        track->addNode(contact - across * kHalfWidth, contact + across * kHalfWidth, kTrailWidth);
        path.push_back(contact);
    }
    engine->RemoveModel(ball.get());
    ASSERT_GT(path.size(), 100u);
    const float rolled = std::sqrt((path.back() - path.front()).magsquared());
    std::printf("ball from (%.0f, %.0f, %.0f) rolled %.1f m, %zu nodes, %zu pieces\n", start.x, start.y, start.z,
                rolled, track->getNodes().size(), track->getBreaks().size() + 1);
    EXPECT_GT(rolled, 20.0f);
    EXPECT_GT(track->getNodes().size(), 50u);
    EXPECT_LT(track->getBreaks().size(), 5u) << "a rolling ball does not jump";

    // From behind and above the start, looking down the path.
    const Point3D end = path.back();
    Point3D dir(end.x - start.x, 0.0f, end.z - start.z);
    dir = dir * (1.0f / std::sqrt(dir.magsquared()));
    Point3D eye = start - dir * 18.0f;
    float ground = 0.0f;
    terrain->getHeight(eye.x, eye.z, ground);
    eye.y = ground + 14.0f;
    const Point3D look = path[path.size() / 3];
    camera.lookAt(eye, look);

    RenderTarget target(kTrailW, kTrailH, true);
    target.SetTexture(new Texture2(kTrailW, kTrailH, gfx::TF_RGBA8));
    ASSERT_TRUE(target.HasPlatform());
    bool depthWrites = false, culling = false;
    terrainSwitches().trails = false;
    const std::vector<unsigned char> bare = draw(*terrain, target, depthWrites, culling);
    terrainSwitches().trails = true;
    const std::vector<unsigned char> withTrail = draw(*terrain, target, depthWrites, culling);
    qbtest::savePicture(withTrail, kTrailW, kTrailH, "terrain_trail.png");
    EXPECT_GT(terrain->getSnowTrailManager()->getLastVertexCount(), 0u);
    EXPECT_TRUE(depthWrites) << "depth writes are on again after the trails";
    EXPECT_TRUE(culling) << "face culling is on again after the trails";

    // The groove: pixels that changed, darker than the snow they cover.
    int changed = 0;
    long long before = 0, after = 0;
    for (std::size_t i = 0; i + 2 < bare.size(); i += 3) {
        const int b = bare[i] + bare[i + 1] + bare[i + 2];
        const int a = withTrail[i] + withTrail[i + 1] + withTrail[i + 2];
        if (std::abs(a - b) > 24) {
            ++changed;
            before += b;
            after += a;
        }
    }
    std::printf("trail pixels: %d, brightness %.0f -> %.0f\n", changed, changed ? before / 3.0 / changed : 0.0,
                changed ? after / 3.0 / changed : 0.0);
    EXPECT_GT(changed, 2000) << "the groove shows along the path";
    EXPECT_LT(changed, kTrailW * kTrailH / 4) << "only the groove changes";
    EXPECT_LT(after, before) << "the groove is darker than the untouched snow";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    terrain->getSnowTrailManager()->clearTrack(track->getSlot());
    terrain->getSnowTrailManager()->releaseTrack(track);
}
