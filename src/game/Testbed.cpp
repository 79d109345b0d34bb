#include "game/Testbed.h"

#include "camera/AbstractCamera.h"
#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "input/InputEngine.h"
#include "sky/Cloud.h"
#include "sky/CloudShape.h"
#include "sky/Clouds.h"
#include "sky/Enviro.h"
#include "sky/SkyDome.h"
#include "utils/MathLib.h"
#include "world/WorldManager.h"

namespace {

const char* const kTestbedCloudsName = "Clouds";
// The camera manager's default target: nothing in the world carries the name.
const char* const kNoTarget = "EmptyObject";

// The test shape: two boxes (centre, size), a grid step of 4 and a noise threshold of 0.35.
struct Box {
    Point3D centre, size;
};
const Box kShapeParts[] = {{{-10.0f, 0.0f, -2.0f}, {35.0f, 10.0f, 30.0f}},
                           {{-5.0f, 5.0f, -5.0f}, {10.0f, 20.0f, 12.0f}}};
constexpr float kShapeSpacing = 4.0f;
constexpr float kShapeThreshold = 0.35f;
// Where the three clouds of the shape stand: the first at the shape's own place.
const Point3D kCloudPlaces[] = {{0.0f, 0.0f, 0.0f}, {-30.0f, 10.0f, 30.0f}, {30.0f, 5.0f, 30.0f}};
// The free camera copies a camera that stands at the origin, inside the first cloud: it starts
// instead in front of the group, looking at all three clouds against the dome.
const Point3D kViewEye(0.0f, 12.0f, -110.0f);
const Point3D kViewCentre(0.0f, 8.0f, 15.0f);

} // namespace

Testbed::Testbed() : GameState(kName)
{
    setKeepActive(true);
}

Testbed::~Testbed() = default;

void Testbed::onEnter(const std::string&)
{
    GameEngine* engine = GameEngine::instance();
    InputEngine* input = engine->getInputEngine();
    input->enableHandler(InputEngine::kConsoleHandler);
    input->enableHandler(InputEngine::kCameraHandler);

    Enviro& sky = engine->getEnviro();
    sky.setTimeOfDay(kTimeOfDay);
    sky.setTurbidity(kTurbidity);
    sky.update(true);
    sky.fFogClampMin_ = 1.0f;

    world_ = std::make_unique<WorldManager>();
    createClouds();
    createSky();

    Camera* camera = engine->getCamera();
    camera->setCamID(CAM_FREEMOVE);
    camera->initCamera(CAM_FREEMOVE, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    camera->targetObjectName_.clear();
    camera->enterFreeCam();
    if (AbstractCamera* view = camera->getCamera(CAM_FREEMOVE))
        view->lookAt(kViewEye, kViewCentre);
}

void Testbed::createClouds()
{
    Matrix4 identity;
    AbstractEntity* entity = EntityFactory::instance()->createEntity(kTestbedCloudsName, kTestbedCloudsName, "",
                                                                     Point3D(0.0f, 0.0f, 0.0f), &identity, nullptr);
    auto* clouds = dynamic_cast<Clouds*>(entity);
    if (!clouds)
        return;
    clouds->setFollowsCamera(true);
    clouds->setRenderOrder(kCloudsRenderOrder);
    world_->addEntity(clouds);

    RefPtr<CloudShape> shape(new CloudShape);
    for (const Box& part : kShapeParts) {
        BoundingBox box;
        box.setCenterSize(part.centre, part.size.x, part.size.y, part.size.z);
        shape->addPart(box.min, box.max);
    }
    shape->spacing = kShapeSpacing;
    shape->densityThreshold = kShapeThreshold;
    shape->finish();
    if (shape->getNumParticles() == 0)
        return;
    for (const Point3D& place : kCloudPlaces) {
        Cloud* cloud = new Cloud(shape.get());
        cloud->matrix = Matrix4();
        cloud->matrix.m[12] = place.x;
        cloud->matrix.m[13] = place.y;
        cloud->matrix.m[14] = place.z;
        invertMatrix(cloud->inverseMatrix, cloud->matrix);
        cloud->updateBounds();
        clouds->addCloud(cloud);
    }
}

void Testbed::createSky()
{
    Sky::SkyDome* dome = new Sky::SkyDome;
    dome->Init(Sky::SkyDome::kInstanceName, 0.0f, 0.0f, 0.0f);
    dome->setFollowsCamera(true);
    dome->setRenderOrder(Sky::SkyDome::kRenderOrder);
    world_->addEntity(dome);
}

void Testbed::onUpdate()
{
    if (GameEngine::instance()->getInputEngine()->isAction("App.Exit"))
        quitGame();
}

void Testbed::onLeave(const std::string&)
{
    // The free camera is left, so that a later visit can enter it again (entering it twice stops
    // the program), and the cameras stop looking at the world before it goes.
    Camera* camera = GameEngine::instance()->getCamera();
    if (camera->isInFreeCam())
        camera->leaveFreeCam();
    camera->targetObjectName_ = kNoTarget;
    world_.reset();
}
