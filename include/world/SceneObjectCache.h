#pragma once
// One entity of the scene found by name and kept until an entity joins or leaves any scene, for
// callers that ask for the same entity many times per tick (the particles ask for the terrain once
// per flake): the name look-up compares names without regard to case through the scene's map, and
// costs as much as the height the flake then reads.

#include "world/Scene3D.h"

#include <string>
#include <utility>

template <class T> class SceneObjectCache {
  public:
    explicit SceneObjectCache(std::string name) : name_(std::move(name)) {}

    // The scene's entity of that name as a T, or null (none, or of another type).
    T* get(const Scene3D& scene)
    {
        if (&scene != scene_ || Scene3D::changeCount() != changes_) {
            object_ = dynamic_cast<T*>(scene.getObject(name_));
            scene_ = &scene;
            changes_ = Scene3D::changeCount();
        }
        return object_;
    }

  private:
    std::string name_;
    const Scene3D* scene_ = nullptr;
    unsigned long changes_ = 0;
    T* object_ = nullptr;
};
