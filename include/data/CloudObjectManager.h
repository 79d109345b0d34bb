#pragma once
// The clouds a world places: records naming a preset of the cloud shape library with a whole
// number position and rotation, turned into live clouds of the sky and handed to the world's
// cloud entity "Clouds". Only the records are archived.

#include "utils/Referenced.h"

#include <boost/serialization/vector.hpp>

#include <string>
#include <vector>

struct CloudObjectStruct {
    int shape = 0; // index of the preset in the cloud shape library
    int posx = 0, posy = 0, posz = 0;
    int rotx = 0, roty = 0, rotz = 0;       // degrees
    int scalex = 1, scaley = 1, scalez = 1; // carried along, not applied
    // Not archived.
    bool in_world = false;
    std::string shape_name;
    Referenced* cloud = nullptr; // the live cloud, held by the manager's live list

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& shape& posx& posy& posz& rotx& roty& rotz& scalex& scaley& scalez;
    }
};

class CloudObjectManager {
  public:
    CloudObjectManager();
    ~CloudObjectManager();
    // Copies take the records only, out of the world (as a file would); live clouds stay with
    // the original. Assignment keeps the target's bound cloud entity.
    CloudObjectManager(const CloudObjectManager& other);
    CloudObjectManager& operator=(const CloudObjectManager& other);

    // Appends a record (values cut toward zero; note y rotation before x), scales 0, not in
    // the world, shape name "def". Returns true.
    bool addCloud(float x, float y, float z, float rotationY, float rotationX, float rotationZ, int shape);
    // The record at i, or null for a negative index (std::out_of_range past the end).
    CloudObjectStruct* getCloud(int i);
    // Index of the first record whose shape name is name, or -1.
    int findCloud(const std::string& name) const;
    int getNumClouds() const { return static_cast<int>(clouds.size()); }
    const std::vector<CloudObjectStruct>& getClouds() const { return clouds; }

    // The world side (CloudObjectManager_world.cpp).
    void addCloudToWorld(int i);
    void addAllCloudsToWorld();
    void addLastCloudToWorld();
    void removeCloudFromWorld(int i);
    void removeAllCloudsFromWorld();
    // False when i is not a record; otherwise takes its cloud out of the world and erases it.
    bool deleteCloud(int i);
    // Whether the cloud entity "Clouds" was bound when the manager was made.
    bool hasCloudsEntity() const;

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/) { ar& clouds; }

  private:
    RefPtr<Referenced> cloudsEntity; // bound once, by the constructor
    std::vector<CloudObjectStruct> clouds;
    std::vector<RefPtr<Referenced>> liveClouds; // in the order records went into the world
};
