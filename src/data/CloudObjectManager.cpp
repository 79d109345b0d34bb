/*
 * Holds cloud records and turns them into live clouds through the service registered with
 * setCloudService. Adding a record to the world builds a placement matrix, has the service make a
 * cloud of the record's shape and hands it to the clouds entity. The record then keeps a plain
 * pointer to its cloud, while liveClouds holds the counted reference. Without a service or a
 * clouds entity, records can still be added and deleted, but nothing enters the scene.
 */
#include "data/CloudObjectManager.h"

#include "data/CloudService.h"
#include "utils/Log.h"

#include <algorithm>
#include <atomic>

namespace {
// Atomic, so the pointer can be set and read from different threads; it does not own the service
// or extend its life.
std::atomic<CloudService*> g_service{nullptr};

// Copies the records with their live state cleared, since the live clouds belong to the manager
// they were copied from.
std::vector<CloudObjectStruct> outOfWorld(const std::vector<CloudObjectStruct>& records)
{
    std::vector<CloudObjectStruct> out = records;
    for (CloudObjectStruct& r : out) {
        r.in_world = false;
        r.cloud = nullptr;
    }
    return out;
}
} // namespace

void setCloudService(CloudService* service)
{
    g_service = service;
}
CloudService* getCloudService()
{
    return g_service;
}

CloudObjectManager::CloudObjectManager()
{
    // The entity is looked up once, at construction, so the service has to be registered before
    // the manager is created.
    if (CloudService* sky = getCloudService())
        cloudsEntity = sky->findCloudsEntity();
}

CloudObjectManager::~CloudObjectManager() = default;

CloudObjectManager::CloudObjectManager(const CloudObjectManager& other)
    : cloudsEntity(other.cloudsEntity), clouds(outOfWorld(other.clouds))
{
}

CloudObjectManager& CloudObjectManager::operator=(const CloudObjectManager& other)
{
    if (this != &other) {
        clouds = outOfWorld(other.clouds);
        liveClouds.clear();
    }
    return *this;
}

bool CloudObjectManager::addCloud(float x, float y, float z, float rotationY, float rotationX, float rotationZ,
                                  int shape)
{
    CloudObjectStruct r;
    // Positions and angles are cut to whole numbers toward zero: 89.7 degrees becomes 89.
    r.posx = static_cast<int>(x);
    r.posy = static_cast<int>(y);
    r.posz = static_cast<int>(z);
    r.roty = static_cast<int>(rotationY);
    r.rotx = static_cast<int>(rotationX);
    r.rotz = static_cast<int>(rotationZ);
    r.shape = shape;
    r.scalex = r.scaley = r.scalez = 0;
    r.in_world = false;
    r.shape_name = "def";
    clouds.push_back(r);
    return true;
}

CloudObjectStruct* CloudObjectManager::getCloud(int i)
{
    // A negative index gives null, while one past the end makes at() throw.
    if (i < 0)
        return nullptr;
    return &clouds.at(static_cast<std::size_t>(i));
}

// Returns the first match or -1. New records share the name "def" until they are placed, so only
// the names given by the service tell clouds apart.
int CloudObjectManager::findCloud(const std::string& name) const
{
    for (std::size_t i = 0; i < clouds.size(); ++i)
        if (clouds[i].shape_name == name)
            return static_cast<int>(i);
    return -1;
}

bool CloudObjectManager::hasCloudsEntity() const
{
    return cloudsEntity.get() != nullptr;
}

void CloudObjectManager::addCloudToWorld(int i)
{
    CloudObjectStruct& r = clouds.at(static_cast<std::size_t>(i));
    CloudService* sky = getCloudService();
    if (r.in_world || !cloudsEntity || !sky)
        return;
    // Pi divided by 180: an angle of 90 becomes about 1.5708.
    const float toRadians = 0.017453292f;
    Matrix4 placement;
    Matrix4::fromEuler(placement, r.rotx * toRadians, r.roty * toRadians, r.rotz * toRadians);
    placement[12] = static_cast<float>(r.posx);
    placement[13] = static_cast<float>(r.posy);
    placement[14] = static_cast<float>(r.posz);
    // Taken only after the translation is written, so that the inverse undoes both rotation and
    // position.
    Matrix4 inverse = placement;
    inverse.invert();
    std::string name;
    RefPtr<Referenced> cloud = sky->makeCloud(r.shape, placement, inverse, name);
    // An unknown shape skips just this record; it stays marked as out of the world and can be
    // tried again.
    if (!cloud) {
        logMessage(LOG_WARNING, "Cloud %d: no cloud shape preset %d", i, r.shape);
        return;
    }
    // This reference keeps the cloud alive; r.cloud below is only valid as long as it is held.
    liveClouds.push_back(cloud);
    r.cloud = cloud.get();
    r.shape_name = name;
    sky->addCloud(cloudsEntity.get(), cloud.get());
    r.in_world = true;
}

void CloudObjectManager::addAllCloudsToWorld()
{
    for (int i = 0; i < static_cast<int>(clouds.size()); ++i)
        addCloudToWorld(i);
}

void CloudObjectManager::addLastCloudToWorld()
{
    if (!clouds.empty())
        addCloudToWorld(static_cast<int>(clouds.size()) - 1);
}

void CloudObjectManager::removeCloudFromWorld(int i)
{
    // The record's own live cloud is used, not the live list at the same index: records put
    // into the world out of order (or never) would pair with someone else's cloud.
    CloudObjectStruct& r = clouds.at(static_cast<std::size_t>(i));
    CloudService* sky = getCloudService();
    if (cloudsEntity && sky && r.cloud)
        sky->removeCloud(cloudsEntity.get(), r.cloud);
}

void CloudObjectManager::removeAllCloudsFromWorld()
{
    for (int i = 0; i < static_cast<int>(clouds.size()); ++i)
        removeCloudFromWorld(i);
}

bool CloudObjectManager::deleteCloud(int i)
{
    if (i < 0 || i >= static_cast<int>(clouds.size()))
        return false;
    removeCloudFromWorld(i);
    // Saved before the erase, which destroys the record that holds it.
    Referenced* cloud = clouds[static_cast<std::size_t>(i)].cloud;
    clouds.erase(clouds.begin() + i);
    if (cloud) {
        // liveClouds is in order of placement, not of records, so the entry is found by pointer:
        // placing record 2 before record 0 puts its cloud first.
        auto it = std::find_if(liveClouds.begin(), liveClouds.end(),
                               [cloud](const RefPtr<Referenced>& c) { return c.get() == cloud; });
        if (it != liveClouds.end())
            liveClouds.erase(it);
    }
    return true;
}
