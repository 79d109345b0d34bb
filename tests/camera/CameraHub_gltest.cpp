// The camera manager in the running hub: created at start-up as the scene's view with its sphere
// in physics, the sound listener at its eye, the chase camera following a rider double over the
// default world (pictures cam3rd_slope.png and cam3rd_crest.png in the test output folder), and the
// editor camera flown with mouse events through the camera control handler (pictures
// cam_editor_flight_1.png and cam_editor_flight_2.png).

#include "camera/Cam3rd.h"
#include "camera/Camera.h"
#include "camera/CameraServices.h"
#include "camera/EditorCameras.h"
#include "core/GameEngine.h"
#include "input/InputEngine.h"
#include "physic/CameraPhysicModels.h"
#include "physic/PhysicEngine.h"
#include "sound/layer/SoundLibrary.h"
#include "terrain/Terrain.h"
#include "world/WorldManager.h"

#include "support/RecordingSoundLibrary.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A rider double: slides over the terrain along a heading (or down the fall line) at a steady
// speed, drawn as a small red box.
class SlidingRider : public AbstractEntity, public RiderMotionSource {
  public:
    SlidingRider() : AbstractEntity("rider0") {}
    QB_ENTITY_TYPE(SlidingRider, "TestSlidingRider")
    void Init(const char*, float, float, float) override {}

    bool fallLine = true;
    Point3D heading{0, 0, 1};
    float speed = 12.0f;
    int speedRange = 3;

    void place(float x, float z)
    {
        setPosition(Point3D(x, ground(x, z), z));
        travel_ = heading;
        face();
    }
    void FrameMove() override
    {
        Point3D p = getPosition();
        if (fallLine) {
            Point3D n;
            if (terrain()->getNormal(p.x, p.z, n) && n.x * n.x + n.z * n.z > 1e-6f)
                travel_ = Point3D(n.x, 0, n.z) / std::sqrt(n.x * n.x + n.z * n.z);
        } else {
            travel_ = heading;
        }
        p += travel_ * (speed * 0.008f);
        p.y = ground(p.x, p.z);
        setPosition(p);
        face();
    }
    void Render() override
    {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glColor3f(0.9f, 0.1f, 0.1f);
        glBegin(GL_QUADS);
        const float s = 0.2f, h = 1.2f;
        const float v[8][3] = {{-s, 0, -s}, {s, 0, -s}, {s, 0, s}, {-s, 0, s},
                               {-s, h, -s}, {s, h, -s}, {s, h, s}, {-s, h, s}};
        const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 3, 7, 4}};
        for (const auto& f : faces)
            for (int i : f)
                glVertex3fv(v[i]);
        glEnd();
    }
    void getRiderMotion(RiderMotion& out) const override
    {
        out.velocity = travel_ * speed;
        out.speedRange = speedRange;
        out.ragdollUp = Point3D(0, 1, 0);
    }

  private:
    static Terrain* terrain() { return GameEngine::instance()->getTerrain(); }
    static float ground(float x, float z)
    {
        float h = 0.0f;
        terrain()->getHeight(x, z, h);
        return h;
    }
    // The rider's forward axis points against the travel.
    void face()
    {
        const Point3D f = -travel_;
        Matrix4 r;
        const Point3D up(0, 1, 0);
        const Point3D right = up.cross(f) / std::sqrt(up.cross(f).magsquared());
        r.m[0] = right.x;
        r.m[1] = right.y;
        r.m[2] = right.z;
        r.m[8] = f.x;
        r.m[9] = f.y;
        r.m[10] = f.z;
        setRotation(r);
    }
    Point3D travel_{0, 0, 1};
};

struct Picture {
    std::vector<unsigned char> rgb = std::vector<unsigned char>(kWidth * kHeight * 3);
    // Spread of the grey values: a picture with ground and sky is far from uniform.
    float spread() const
    {
        double sum = 0, sum2 = 0;
        const size_t n = rgb.size() / 3;
        for (size_t i = 0; i < n; ++i) {
            const double g = (rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2]) / 3.0;
            sum += g;
            sum2 += g * g;
        }
        return static_cast<float>(std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))));
    }
};

Picture grab(const std::string& name)
{
    Picture p;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilTexImage(kWidth, kHeight, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, p.rgb.data());
    ilEnable(IL_FILE_OVERWRITE);
    ilSave(IL_PNG, (qbtest::outputDir() + name).c_str());
    ilDeleteImages(1, &image);
    return p;
}

// One hub for the executable (SDL allows one window): started once, kept to the end.
struct CameraHub : ::testing::Test {
    static GameEngine* hub;
    static std::unique_ptr<qbtest::RecordingSoundLibrary> sound;

    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        sound = std::make_unique<qbtest::RecordingSoundLibrary>();
        sndlib::setLibrary(sound.get());
        testing::internal::CaptureStdout();
        hub = GameEngine::instance();
        VideoConfig video;
        video.screenWidth = kWidth;
        video.screenHeight = kHeight;
        video.fullscreen = false;
        video.shadowsEnabled = false;
        video.motionBlurEnabled = false;
        hub->startup(video);
        startOutput() = testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite()
    {
        GameEngine::destroy();
        sndlib::setLibrary(nullptr);
        sound.reset();
        SDL_Quit();
    }
    static std::string& startOutput()
    {
        static std::string s;
        return s;
    }

    // n engine updates with the physics step around each, as the main loop runs them.
    void run(int n)
    {
        PhysicEngine* physics = hub->getPhysicEngine();
        for (int i = 0; i < n; ++i) {
            physics->Simulate();
            physics->FetchResults();
            hub->FrameMove();
        }
    }
    Picture frame(const std::string& name)
    {
        hub->getGraphicsEngine()->render();
        return grab(name);
    }
};
GameEngine* CameraHub::hub = nullptr;
std::unique_ptr<qbtest::RecordingSoundLibrary> CameraHub::sound;

// Queues a mouse event as the window system would deliver it.
void pushMouse(Uint8 type, Uint8 button, Sint16 dx = 0, Sint16 dy = 0)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.type = type;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        e.motion.x = static_cast<Uint16>(kWidth / 2);
        e.motion.y = static_cast<Uint16>(kHeight / 2);
    } else {
        e.button.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(kWidth / 2);
        e.button.y = static_cast<Uint16>(kHeight / 2);
    }
    SDL_PushEvent(&e);
}

float groundAt(float x, float z)
{
    float h = 0.0f;
    GameEngine::instance()->getTerrain()->getHeight(x, z, h);
    return h;
}

} // namespace

TEST_F(CameraHub, StartUpMakesTheManagerTheScenesViewWithItsSphere)
{
    Camera* camera = hub->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(hub->getGraphicsEngine()->getScene().getView(), camera);
    const size_t glued = startOutput().find("graphicsEngine_->RegisterObjects: Camera glued done at: ");
    ASSERT_NE(glued, std::string::npos);
    EXPECT_NE(startOutput().find("graphicsEngine_->RegisterObjects: Camera done at: ", glued), std::string::npos);
    ASSERT_NE(camera->getPhysicModel(), nullptr);
    bool listed = false;
    for (const auto& m : hub->getPhysicEngine()->getModels())
        listed |= m.get() == camera->getPhysicModel();
    EXPECT_TRUE(listed);
    EXPECT_NE(camera->getPhysicModel()->getActor(), nullptr);
}

TEST_F(CameraHub, ChaseCameraFollowsARiderDoubleOverTheDefaultWorld)
{
    WorldManager world;
    testing::internal::CaptureStdout();
    world.loadWorld("test7");
    testing::internal::GetCapturedStdout();
    Terrain* terrain = hub->getTerrain();
    ASSERT_NE(terrain, nullptr);

    // A steep spot to slide down from: the largest drop 40 m downhill on a coarse grid.
    float bestX = 0, bestZ = 0, bestDrop = -1;
    for (float x = -1500; x <= 1500; x += 100)
        for (float z = -1500; z <= 1500; z += 100) {
            Point3D n;
            if (!terrain->getNormal(x, z, n))
                continue;
            const float drop = 1.0f - n.y;
            if (drop > bestDrop) {
                bestDrop = drop;
                bestX = x;
                bestZ = z;
            }
        }
    RefPtr<SlidingRider> rider(new SlidingRider);
    rider->place(bestX, bestZ);
    ASSERT_TRUE(hub->RegisterObject(RefPtr<AbstractEntity>(rider.get())));
    Camera* camera = hub->getCamera();
    camera->targetObjectName_ = "rider0";
    testing::internal::CaptureStdout();
    camera->initCamera(CAM_3RD, 0, 0, 0, 0, 0, 0);
    camera->setCamID(CAM_3RD);
    testing::internal::GetCapturedStdout();

    for (int i = 0; i < 300; ++i) {
        run(1);
        const Point3D eye = camera->getEyePosition();
        ASSERT_GE(eye.y, groundAt(eye.x, eye.z) + 1.0f - 1e-3f) << i;
    }
    // The eye is behind the rider, above it, and the listener stands at the eye.
    const Point3D eye = camera->getEyePosition();
    const Point3D p = rider->getPosition();
    EXPECT_LT(std::sqrt((eye - p).magsquared()), 15.0f);
    EXPECT_NEAR(sound->listener[0], eye.x, 1e-3f);
    EXPECT_NEAR(sound->listener[1], eye.y, 1e-3f);
    EXPECT_NEAR(sound->listener[2], eye.z, 1e-3f);
    const Picture slope = frame("cam3rd_slope.png");
    EXPECT_GT(slope.spread(), 5.0f);

    // Up towards a crest at speed: the most prominent crest on the grid, 20 m ahead, with the
    // ground falling away behind it, so that the crest hides the ground beyond it.
    float crestX = 0, crestZ = 0, prominence = -1;
    Point3D crestDir;
    for (float x = -1500; x <= 1500; x += 50)
        for (float z = -1500; z <= 1500; z += 50)
            for (int k = 0; k < 8; ++k) {
                const Point3D d(std::cos(k * 0.785398f), 0, std::sin(k * 0.785398f));
                const float top = groundAt(x + 20 * d.x, z + 20 * d.z);
                const float c = top - std::max(groundAt(x, z), groundAt(x + 45 * d.x, z + 45 * d.z));
                if (c > prominence && top > groundAt(x, z) + 3.0f) {
                    prominence = c;
                    crestX = x;
                    crestZ = z;
                    crestDir = d;
                }
            }
    rider->fallLine = false;
    rider->heading = crestDir;
    rider->speed = 8.0f;
    rider->speedRange = 3;
    rider->place(crestX - 25 * crestDir.x, crestZ - 25 * crestDir.z);
    testing::internal::CaptureStdout();
    camera->initCamera(CAM_3RD, 0, 0, 0, 0, 0, 0);
    testing::internal::GetCapturedStdout();
    auto* chase = static_cast<Cam3rd*>(camera->getCamera(CAM_3RD));
    // Ride until 5 m before the crest top (5.6 s at 8 m/s).
    for (int i = 0; i < 700; ++i) {
        run(1);
        const Point3D e = camera->getEyePosition();
        ASSERT_GE(e.y, groundAt(e.x, e.z) + chase->getLift() - 1e-3f) << i;
    }
    const Point3D e = camera->getEyePosition();
    std::printf("crest %.1f m; occlusion %d ms; lift %.2f; eye %.2f above the ground\n", prominence,
                chase->getOcclusionTime(), chase->getLift(), e.y - groundAt(e.x, e.z));
    EXPECT_GT(chase->getOcclusionTime(), 0) << "the crest hides the ground beyond it";
    EXPECT_GT(chase->getLift(), 1.0f);
    const Picture crest = frame("cam3rd_crest.png");
    EXPECT_GT(crest.spread(), 5.0f);

    hub->removeObject("rider0");
}

// The editor camera over the default world, flown as a tester would: a left drag upwards tilts the
// view down, then a right drag upwards flies along the view.
TEST_F(CameraHub, EditorCameraFliesWithTheMouseOverTheDefaultWorld)
{
    WorldManager world;
    testing::internal::CaptureStdout();
    world.loadWorld("test7");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(hub->getTerrain(), nullptr);
    Camera* camera = hub->getCamera();
    InputEngine* input = hub->getInputEngine();
    ASSERT_NE(input, nullptr);
    input->enableHandler(InputEngine::kCameraHandler);

    const Point3D start(0, groundAt(0, 600) + 200, 600);
    camera->targetObjectName_ = "terrain";
    testing::internal::CaptureStdout();
    camera->initCamera(CAM_EDITOR, start.x, start.y, start.z, 0, groundAt(0, 0), 0);
    camera->setCamID(CAM_EDITOR);
    testing::internal::GetCapturedStdout();
    run(2);
    const float pitch = CamEditor::getPitch();

    // Left drag upwards: the pitch grows while the button is held; the eye stays.
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    pushMouse(SDL_MOUSEMOTION, 0, 0, -40);
    run(10);
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    run(5);
    EXPECT_GT(CamEditor::getPitch(), pitch + 0.3f);
    EXPECT_NEAR(camera->getEyePosition().y, start.y, 1e-3f);
    EXPECT_GT(camera->getBack().y, 0.2f) << "looking down (the back axis points up)";
    const Picture tilted = frame("cam_editor_flight_1.png");
    EXPECT_GT(tilted.spread(), 2.0f);

    // Right drag upwards: the eye flies along the view, down towards the snow.
    const Point3D view = -camera->getBack();
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    pushMouse(SDL_MOUSEMOTION, 0, 0, -50);
    run(200);
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    run(2);
    const Point3D travelled = camera->getEyePosition() - start;
    const float along = travelled.dot(view);
    std::printf("editor flight: %.1f m along the view, eye %.1f m above the snow\n", along,
                camera->getEyePosition().y - groundAt(camera->getEyePosition().x, camera->getEyePosition().z));
    EXPECT_GT(along, 50.0f);
    EXPECT_LT((travelled - view * along).magsquared(), 1.0f) << "straight along the view";
    EXPECT_GT(camera->getEyePosition().y, groundAt(camera->getEyePosition().x, camera->getEyePosition().z));
    EXPECT_TRUE(std::isfinite(camera->getPlane(Camera::PLANE_NEAR)[3]));
    const Picture flown = frame("cam_editor_flight_2.png");
    EXPECT_GT(flown.spread(), 2.0f);
    double change = 0;
    for (size_t i = 0; i < flown.rgb.size(); ++i)
        change += std::abs(int(flown.rgb[i]) - int(tilted.rgb[i]));
    EXPECT_GT(change / flown.rgb.size(), 1.0) << "the flight changes the picture";
    input->disableHandler(InputEngine::kCameraHandler);
}
