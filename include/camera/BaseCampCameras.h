#pragma once
// The fixed views of a base camp: the main menu's view of the base (id 4) and the outfit screen's
// view of the rider figure "cconfig0" (19). Setup's fourth float picks the base camp: 0, 1, 2, 3
// exactly the helicopter, science, military and UFO base; any other value keeps the last one.
// Tunables ("MMcam", "cam") are live offsets added to the views every update.

#include "camera/AbstractCamera.h"
#include "camera/FollowedEntity.h"
#include "debug/Tweaker.h"
#include "utils/Log.h"

#include <string>

class CamMainMenu : public PlainCamera {
  public:
    explicit CamMainMenu(Camera* manager);
    // Frames the chosen base (the terrain and the base entity must exist, fatal otherwise); the
    // UFO base has no framing: "wrong base set ?" and the view stays. The field of view goes back
    // to the default (the outfit view widens it).
    void Setup(float, float, float, float base, float, float) override;
    // The stored view moved by the "TWCAM..." tunables.
    void Update() override;

    const std::string& getBaseName() const { return baseName_; }
    const Point3D& getEye() const { return eye_; }
    const Point3D& getCentre() const { return centre_; }

  private:
    Point3D eye_, centre_;
    std::string baseName_;
    TweakableOwner tweakables_;
};

class CamRiderCfg : public PlainCamera {
  public:
    // The figure stands some 1.7 m from the eye: this wide a view shows it from the head to the
    // board below the screen's tool bar, beside the configurator's window.
    static constexpr float kFigureFov = 85.0f;

    explicit CamRiderCfg(Camera* manager);
    // Looks from the bare base position at the figure (both must exist, fatal otherwise); the
    // field of view becomes kFigureFov at once.
    void Setup(float, float, float, float base, float, float) override;
    // From the base's placement at the figure, moved by the "cfgCAM..." tunables; the UFO base
    // has no placement ("cam base cfg not found: <base>" every update).
    void Update() override;

    const std::string& getBaseName() const { return baseName_; }

  private:
    // A camp without a placement (every update while it is framed): reported once.
    LastingFault noPlacement_;
    Point3D eye_, centre_;
    std::string baseName_ = camera_names::kBaseCamps[0];
    FollowedEntity figure_{"CamRiderCfg"};
    FollowedEntity base_{"CamRiderCfg"};
    TweakableOwner tweakables_;
};
