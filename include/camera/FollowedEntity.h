#pragma once
// How a camera looks up an entity it follows. In Setup the entity must be there (fatal assertion
// "0" otherwise). In Update an entity that left the scene while the camera is in use keeps the
// camera's last view: the camera says so once in the log and moves again when the entity is back.

#include "camera/CameraServices.h"

#include <string>

class FollowedEntity {
  public:
    // camera names the camera in the log line.
    explicit FollowedEntity(const char* camera) : camera_(camera) {}

    // Fills out for the entity of that name; false (logged once until it is back) without one.
    bool find(CameraServices& services, const std::string& name, CameraTarget& out);
    // Fills out for the entity of that name; fatal without one.
    static void require(CameraServices& services, const std::string& name, CameraTarget& out);
    bool isMissing() const { return missing_; }

  private:
    const char* camera_;
    bool missing_ = false;
};

// Scene names the cameras look up.
namespace camera_names {
constexpr const char* kHelicopter = "heli0";
constexpr const char* kOutfitFigure = "cconfig0";
constexpr const char* kTerrain = "terrain";
// The four base camps of a world, by number 0..3.
constexpr int kBaseCampCount = 4;
constexpr const char* kBaseCamps[kBaseCampCount] = {"baseworld_HeliBase_1", "scienceworld_ScienceBase_1",
                                                    "militaryworld_MilitaryBase_1", "alienworld_UfoBase_1"};
// The base camp whose number equals b exactly; null for any other value.
inline const char* baseCampByNumber(float b)
{
    for (int i = 0; i < kBaseCampCount; ++i)
        if (b == static_cast<float>(i))
            return kBaseCamps[i];
    return nullptr;
}
} // namespace camera_names
