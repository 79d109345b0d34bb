/*
 * Ties the cloud manager to the entity system, the frame loop and the service for cloud records.
 * Init() creates the manager, FrameMove() hands it the light and time of the frame, and Render()
 * draws it through the current view; before Init() the calls that need the manager do nothing. The
 * service works on Referenced pointers and casts them back, so callers need not know the cloud
 * types.
 */
#include "sky/Clouds.h"

#include "entity/EntityFactory.h"
#include "gfx/SceneView.h"
#include "services/SetupData.h"
#include "sky/CloudShape.h"
#include "sky/Enviro.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

QB_REGISTER_ENTITY(Clouds, "Clouds")

namespace {

// Held in a function so that it is constructed on first use, whatever the order of static
// initialisation.
Clouds::ViewSource& viewSource()
{
    static Clouds::ViewSource source;
    return source;
}

SceneView* currentView()
{
    // An unset source is not called and counts as having no view.
    return viewSource() ? viewSource()() : nullptr;
}

} // namespace

void Clouds::setViewSource(ViewSource source)
{
    viewSource() = std::move(source);
}

Clouds::Clouds()
{
    setCastsShadow(false);
    setRenderOrder(kRenderOrder);
}

Clouds::~Clouds() = default;

void Clouds::Init(const char* name, float x, float y, float z)
{
    (void)name;
    (void)x;
    (void)y;
    (void)z;
    manager_ = new CloudManager;
    // The switch belongs to the class, so this setting applies to all managers. It governs
    // updating; Render() asks renderSwitch instead.
    CloudManager::updateSwitch = theSetupData().cloudsEnabled ? 1 : 0;
}

void Clouds::FrameMove()
{
    QB_PROFILE("Clouds_FrameMove");
    if (!manager_ || !CloudManager::updateSwitch)
        return;
    CloudFrame frame;
    frame.view = currentView();
    // Without an Enviro the frame keeps its default light and time.
    if (const Enviro* enviro = Enviro::instance()) {
        frame.lightDirection = enviro->getLightDirection();
        frame.timeOfDay = enviro->getTimeOfDay();
        frame.daylight = enviro->getDaylightColor();
    }
    frame.distanceView = theSetupData().distanceViewEnabled;
    manager_->update(frame);
}

void Clouds::Render()
{
    QB_PROFILE("Clouds_Render");
    SceneView* view = currentView();
    if (!manager_ || !CloudManager::renderSwitch || !view)
        return;
    // The camera matrix places the camera in the world; its inverse takes world points to eye
    // space. A local copy is inverted.
    Matrix4 modelview = view->getCameraMatrix();
    modelview.invert();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(modelview.element(0));
    manager_->render();
    glPopMatrix();
}

void Clouds::addCloud(Cloud* cloud)
{
    if (manager_ && cloud)
        manager_->addCloud(cloud);
}

bool Clouds::removeCloud(Cloud* cloud)
{
    return manager_ && cloud && manager_->removeCloud(cloud);
}

void Clouds::setParticleSize(float size)
{
    if (manager_)
        manager_->setParticleSize(size);
}

// ---- the cloud records' service -----------------------------------------------------------------

Referenced* SkyCloudService::findCloudsEntity()
{
    return dynamic_cast<Clouds*>(EntityFactory::instance()->findEntity("Clouds"));
}

Referenced* SkyCloudService::makeCloud(int shape, const Matrix4& world, const Matrix4& inverse, std::string& name)
{
    CloudShapeLibrary* library = CloudShapeLibrary::instance();
    // The index is checked before getShape() sees it. On failure name is left untouched.
    if (!library || shape < 0 || shape >= library->size())
        return nullptr;
    CloudShape* s = library->getShape(shape);
    if (s->getNumParticles() == 0)
        return nullptr;
    Cloud* cloud = new Cloud(s);
    // Both matrices are taken as given, so the caller must pass a true inverse. The cloud is
    // returned without being added to any entity.
    cloud->matrix = world;
    cloud->inverseMatrix = inverse;
    cloud->updateBounds();
    name = library->getName(shape);
    return cloud;
}

void SkyCloudService::addCloud(Referenced* cloudsEntity, Referenced* cloud)
{
    // A pointer of another type turns null in the casts and the call has no effect.
    if (auto* clouds = dynamic_cast<Clouds*>(cloudsEntity))
        clouds->addCloud(dynamic_cast<Cloud*>(cloud));
}

void SkyCloudService::removeCloud(Referenced* cloudsEntity, Referenced* cloud)
{
    if (auto* clouds = dynamic_cast<Clouds*>(cloudsEntity))
        clouds->removeCloud(dynamic_cast<Cloud*>(cloud));
}
