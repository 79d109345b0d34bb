#pragma once
// What the world's cloud records need of the sky: the cloud entity "Clouds", the cloud shape
// library and the live clouds built from it. The sky installs its implementation at start-up;
// without one, cloud records simply stay out of the world.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <string>

class CloudService {
  public:
    virtual ~CloudService() = default;
    // The live entity named "Clouds" when it is the sky's cloud entity, else null.
    virtual Referenced* findCloudsEntity() = 0;
    // Builds a live cloud from preset `shape` of the cloud shape library, sets its world matrix
    // and inverse and builds its billboards; `name` gets the preset's name. Null when there is
    // no such preset.
    virtual Referenced* makeCloud(int shape, const Matrix4& world, const Matrix4& inverse, std::string& name) = 0;
    // Hands a live cloud to the cloud entity / takes it back.
    virtual void addCloud(Referenced* cloudsEntity, Referenced* cloud) = 0;
    virtual void removeCloud(Referenced* cloudsEntity, Referenced* cloud) = 0;
};

// Installs the service (not owned; null removes it).
void setCloudService(CloudService* service);
CloudService* getCloudService();
