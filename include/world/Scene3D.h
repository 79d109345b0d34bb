#pragma once
// The entities of the running world by instance name (names compare without regard to case).
// Each tick the scene updates its entities, lets camera-following ones follow, sorts them by
// render order, collects shadow casters and blur objects and frustum-tests every drawable; each
// frame it draws those in view, in ascending render order (equal orders by name).

#include "entity/AbstractEntity.h"
#include "utils/Referenced.h"

#include <list>
#include <map>
#include <string>

class SceneView;
class RenderQueue;

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class Scene3D {
  public:
    using ObjectMap = std::map<std::string, RefPtr<AbstractEntity>, CaseInsensitiveLess>;
    using RenderSet = std::multimap<int, RefPtr<AbstractEntity>>;

    Scene3D();
    virtual ~Scene3D();
    Scene3D(const Scene3D&) = delete;
    Scene3D& operator=(const Scene3D&) = delete;

    // False for null or a taken name; otherwise adds the entity and calls its onActivation.
    bool addObject(const RefPtr<AbstractEntity>& entity);
    AbstractEntity* getObject(const std::string& name) const;
    // Removing a name the scene does not hold is a programming error: message, then a fatal stop.
    bool removeObject(const std::string& name);

    void FrameMove();
    void Render();
    void RenderScene();
    // The off-screen passes of the entities about to be drawn (AbstractEntity::renderOffscreen),
    // with the camera's view on the model-view stack. RenderScene runs them too; the main loop
    // runs them first, before it finishes the frame before.
    void renderOffscreen();

    void getShadowCasters(ObjectMap& out) const { out = shadowCasters_; }
    void getBlurObjects(ObjectMap& out) const { out = blurObjects_; }
    void dumpObjects() const;

    // The camera manager (not owned); null until one exists.
    void setView(SceneView* view) { view_ = view; }
    SceneView* getView() const { return view_; }
    // Runs before the entity updates each tick (the input engine's per-tick handler step).
    void setPreUpdateHook(void (*hook)()) { preUpdate_ = hook; }

    const RenderSet& getRenderSet() const { return renderSet_; }
    const Matrix4& getCameraMatrix() const { return cameraMatrix_; }
    size_t size() const { return objects_.size(); }
    // Counts every change to the entities of any scene (an entity added or removed, a scene made or
    // destroyed), so that a name looked up once stays valid while the count stands.
    static unsigned long changeCount() { return changes_; }
    // Created by the first per-tick update (after every effect has registered); null before.
    RenderQueue* getRenderQueue() const { return renderQueue_.get(); }

  private:
    void loadCameraView() const;
    void runOffscreenPasses();

    ObjectMap objects_;
    RenderSet renderSet_;
    ObjectMap shadowCasters_;
    ObjectMap blurObjects_;
    std::list<RefPtr<AbstractEntity>> entityList_;
    bool needsInit_ = true;
    RefPtr<RenderQueue> renderQueue_;
    SceneView* view_ = nullptr;
    void (*preUpdate_)() = nullptr;
    Matrix4 cameraMatrix_;
    static unsigned long changes_;
};

// The invisible entity the camera manager is attached to (render order 0).
class Empty3DObject : public AbstractEntity {
  public:
    Empty3DObject() = default;
    explicit Empty3DObject(const std::string& name) : AbstractEntity(name) {}
    QB_ENTITY_TYPE(Empty3DObject, "Empty")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
    void FrameMove() override {}
    void followCamera(Matrix4) override {}
};
