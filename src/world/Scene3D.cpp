/*
 * Holds the entities by name and runs their update and drawing. FrameMove updates the entities,
 * then the camera, then the terrain, and from the result rebuilds the render set, the shadow and
 * blur lists and the frustum flags. Render then walks that set under the inverse camera matrix, so
 * it shows what the last FrameMove left. Adding and removing objects keeps the lists in step and
 * raises a change counter shared by all scenes.
 */
#include "world/Scene3D.h"

#include "gfx/RenderQueue.h"
#include "gfx/SceneView.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/MathLib.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <cstdio>
#include <strings.h>

// Names that differ only in case count as equal in a container ordered by this: for "Terrain" and
// "terrain" neither is less than the other.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

unsigned long Scene3D::changes_ = 0;

Scene3D::Scene3D()
{
    ++changes_;
}

Scene3D::~Scene3D()
{
    // The derived lists are emptied before objects_, and the render queue goes only after the
    // scene has dropped its references to the entities.
    ++changes_;
    renderSet_.clear();
    shadowCasters_.clear();
    blurObjects_.clear();
    entityList_.clear();
    objects_.clear();
    renderQueue_.reset();
}

bool Scene3D::addObject(const RefPtr<AbstractEntity>& entity)
{
    QB_PROFILE("Scene3D_addObject");
    if (!entity)
        return false;
    // emplace leaves an existing entry alone, so the first holder of a name keeps it and the
    // newcomer is neither listed nor activated.
    if (!objects_.emplace(entity->getName(), entity).second)
        return false;
    ++changes_;
    entityList_.push_back(entity);
    // Activation comes last, so that the entity can already be found by name from within
    // onActivation.
    entity->onActivation();
    return true;
}

AbstractEntity* Scene3D::getObject(const std::string& name) const
{
    QB_PROFILE("Scene3D_getObject");
    auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : it->second.get();
}

bool Scene3D::removeObject(const std::string& name)
{
    QB_PROFILE("Scene3D_removeObject");
    // The render set is keyed by render order, so the name has to be searched for. Without this
    // step the entity would still be drawn until the next FrameMove rebuilds the set.
    for (auto it = renderSet_.begin(); it != renderSet_.end(); ++it) {
        if (it->second && !strcasecmp(it->second->getName().c_str(), name.c_str())) {
            renderSet_.erase(it);
            break;
        }
    }
    auto found = objects_.find(name);
    if (found == objects_.end()) {
        logOutput(LOG_ERROR, "SCENE3D::ERROR deleting %s\n", name.c_str());
        std::fflush(stdout);
        QB_FATAL("object to remove is in the scene");
    }
    // The reference in objects_ keeps the entity alive while the other lists are searched, which
    // is why that entry is erased last.
    AbstractEntity* entity = found->second.get();
    entityList_.remove_if([entity](const RefPtr<AbstractEntity>& e) { return e.get() == entity; });
    shadowCasters_.erase(name);
    blurObjects_.erase(name);
    objects_.erase(found);
    ++changes_;
    return true;
}

void Scene3D::FrameMove()
{
    QB_PROFILE("Scene3D_FrameMove");
    if (needsInit_) {
        // The bins take their list count from the effect factory now, so this runs after every
        // effect has registered.
        renderQueue_ = new RenderQueue();
        needsInit_ = false;
    }

    if (preUpdate_)
        preUpdate_();
    renderSet_.clear();

    // Entities may add or remove others while they update: walk a copy of the list. The terrain
    // waits for the camera below.
    const RefPtr<AbstractEntity> terrain(getObject("Terrain"));
    // The copy holds references, so an entity removed during the walk stays alive and still gets
    // its turn. One added meanwhile gets its first FrameMove in the next update, though the lists
    // built below already include it.
    const std::list<RefPtr<AbstractEntity>> walk = entityList_;
    for (const auto& e : walk)
        if (e != terrain && e->getRenderOrder() != AbstractEntity::kRenderOrderHidden)
            e->FrameMove();

    // Without a view the camera matrix keeps its previous value.
    if (view_) {
        view_->update();
        cameraMatrix_ = view_->getCameraMatrix();
    }

    // The terrain picks its chunks, trails and map for the eye this update will be drawn from, so
    // it ticks once, after the camera has moved.
    if (terrain)
        terrain->FrameMove();

    renderSet_.clear();
    // Has to follow the camera update, or these entities would trail the camera by one frame.
    for (const auto& e : entityList_)
        if (e->getRenderOrder() != AbstractEntity::kRenderOrderHidden && e->followsCamera())
            e->followCamera(cameraMatrix_);

    shadowCasters_.clear();
    blurObjects_.clear();
    // Hidden entities are left out of drawing only; they can still cast a shadow or be listed for
    // blur.
    for (const auto& [name, e] : objects_) {
        if (e->getRenderOrder() != AbstractEntity::kRenderOrderHidden)
            renderSet_.emplace(e->getRenderOrder(), e);
        if (e->castsShadow())
            shadowCasters_.emplace(name, e);
        if (e->isMotionBlurred())
            blurObjects_.emplace(name, e);
    }

    for (auto& [order, e] : renderSet_) {
        BoundingBox& box = e->getBoundingBox();
        // A box with max below min on one axis, for instance min.x 1 and max.x -1, counts as
        // unset, and the entity keeps its present frustum flag. With a valid box but no view the
        // flag becomes false and the entity is not drawn.
        const bool valid = box.max.x >= box.min.x && box.max.y >= box.min.y && box.max.z >= box.min.z;
        if (valid)
            e->setInFrustum(view_ ? view_->classifyBox(box) != 0 : false);
    }
}

void Scene3D::Render()
{
    QB_PROFILE("Scene3D_Render");
    RenderScene();
}

void Scene3D::loadCameraView() const
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Matrix4 inverse;
    // The camera matrix places the camera in the world, and drawing needs the opposite: with an
    // unrotated camera at x = 10, a point at x = 10 has to land at 0.
    invertMatrix(inverse, cameraMatrix_);
    glMultMatrixf(inverse.m);
}

void Scene3D::runOffscreenPasses()
{
    for (auto& [order, e] : renderSet_)
        if (e && e->inFrustum())
            e->renderOffscreen();
}

// Runs the offscreen passes alone under the current camera, without sorting the queue or drawing
// to the screen.
void Scene3D::renderOffscreen()
{
    QB_PROFILE("Scene3D_renderOffscreen");
    loadCameraView();
    runOffscreenPasses();
}

void Scene3D::RenderScene()
{
    QB_PROFILE("Scene3D_RenderScene");
    loadCameraView();

    // The queue does not exist until the first FrameMove.
    if (renderQueue_)
        renderQueue_->Sort();

    // Comes before the main loop, so offscreen results are ready when the entities that use them
    // are drawn.
    runOffscreenPasses();

    for (auto& [order, e] : renderSet_) {
        if (!e || !e->inFrustum())
            continue;
        glPushMatrix();
        if (e->usesWorldMatrix())
            glMultMatrixf(e->getWorldMatrix().m);
        // GL state carries over from one entity to the next, so each starts from the same depth,
        // culling and blending settings whatever the previous Render left behind.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        e->Render();
        glPopMatrix();
    }
}

void Scene3D::dumpObjects() const
{
    for (const auto& [name, e] : objects_)
        logMessage(&LOG_PROGRESS, "%s", name.c_str());
    logMessage(&LOG_PROGRESS, "found: %d objects", static_cast<int>(objects_.size()));
}
