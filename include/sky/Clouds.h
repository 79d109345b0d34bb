#pragma once
// The entity "Clouds": owns the cloud manager, updates it every tick with the scene's view and
// the time of day, and draws it. The game creates one instance ("clouds", particle size 90);
// world records add their clouds through the sky's cloud service.

#include "data/CloudService.h"
#include "entity/AbstractEntity.h"
#include "sky/CloudManager.h"

#include <functional>

class SceneView;

class Clouds : public AbstractEntity {
  public:
    static constexpr int kRenderOrder = 5;
    using ViewSource = std::function<SceneView*()>;

    Clouds();
    ~Clouds() override;
    QB_ENTITY_TYPE(Clouds, "Clouds")

    // Creates the manager (needs the GL context); the update switch follows the setup record's
    // "Clouds" option.
    void Init(const char* name, float x, float y, float z) override;
    void Render() override;
    void FrameMove() override;

    void addCloud(Cloud* cloud);
    bool removeCloud(Cloud* cloud);
    void setParticleSize(float size);
    CloudManager* getManager() const { return manager_.get(); }

    // Where every cloud entity takes its view from (the hub installs the scene's view; tests
    // their own camera). Null view: nothing is updated or drawn.
    static void setViewSource(ViewSource source);

  private:
    RefPtr<CloudManager> manager_;
};

// The sky's side of the cloud records: live clouds from the shape library into the entity.
class SkyCloudService : public CloudService {
  public:
    Referenced* findCloudsEntity() override;
    Referenced* makeCloud(int shape, const Matrix4& world, const Matrix4& inverse, std::string& name) override;
    void addCloud(Referenced* cloudsEntity, Referenced* cloud) override;
    void removeCloud(Referenced* cloudsEntity, Referenced* cloud) override;
};
