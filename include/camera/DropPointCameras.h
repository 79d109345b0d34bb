#pragma once
// The cameras of the drop-point choice: trailing the followed entity with smoothing and lifting
// the eye off the ground the camera sphere touches (id 7), circling close on the chosen point (3),
// watching the lift-off from the side (20), and three that look from a given eye at a given point
// (21, 23) or at a named entity (22). The followed entity is the manager's target; P, forward,
// up and right below are its position and axes. A followed entity that leaves the scene while the
// camera is in use keeps the last view (logged once); Setup without it is fatal.

#include "camera/AbstractCamera.h"
#include "camera/FollowedEntity.h"

#include <string>

class CamSelectDropPoint : public PlainCamera {
  public:
    static constexpr int kContactTime = 100;       // ms a trigger report keeps the eye lifted
    static constexpr float kRaiseRate = 0.003125f; // per ms of further reports meanwhile

    using PlainCamera::PlainCamera;
    // The camera sphere touches something: the smoothed eye is put on the ground plus a raise that
    // grows with every report while the contact timer runs ("CamSelectDropPoint OnTrigger <raise>").
    void OnTrigger() override;
    // Mode (a, truncated): 1 close behind at the side, 2 far out ahead and above, 3 ahead and
    // below; other modes keep eye, centre and trail. Every mode restarts the smoothing and timer.
    void Setup(float mode, float, float, float, float, float) override;
    // Trails the target (springs on the view direction and the eye), the eye at least 1 above the
    // ground. Needs "heli0" too.
    void Update() override;

    // Height offset := sqrt(10) x value (the close-up camera's offset carries over).
    void setHeightOffset(float value);
    float getHeightOffset() const { return heightOffset_; }

    int getContactTimer() const { return contactTimer_; }
    float getRaise() const { return raise_; }
    float getTrailHeight() const { return trailHeight_; }
    float getTrailDistance() const { return trailDistance_; }
    const Point3D& getSmoothedEye() const { return smoothedEye_; }

  private:
    Point3D centre_, eye_;
    float heightOffset_ = 0.0f;
    Point3D lookVelocity_, desiredEye_, directionVelocity_;
    Point3D viewDirection_{1.0f, 0.0f, 0.0f};
    Point3D smoothedEye_;
    float trailDistance_ = 1.0f;
    float trailHeight_ = 0.0f;
    int contactTimer_ = 0;
    float raise_ = 0.0f;
    FollowedEntity target_{"CamSelectDropPoint"};
    FollowedEntity heli_{"CamSelectDropPoint"};
};

class CamDroppointCloseup : public PlainCamera {
  public:
    static constexpr float kDistance = 12.0f;
    static constexpr float kHeightLimit = 5.0f; // the height offset stays inside -5..5

    using PlainCamera::PlainCamera;
    // Distance 12 ahead along the target's forward axis, height offset 0.
    void Setup(float, float, float, float, float, float) override;
    // The eye springs to 12 ahead of the point 1.4 above the target, raised by the height offset.
    void Update() override;

    // Height offset += delta, refused when the sum leaves -5..5 (exclusive).
    void adjustHeight(float delta);
    float getHeightOffset() const { return heightOffset_; }
    const Point3D& getOffset() const { return offset_; }
    const Point3D& getVelocity() const { return velocity_; }

  private:
    float distance_ = 0.0f;
    Point3D velocity_, offset_;
    float heightOffset_ = 0.0f;
    FollowedEntity target_{"CamDroppointCloseup"};
};

class CamSelectDropPointLiftOff : public PlainCamera {
  public:
    using PlainCamera::PlainCamera;
    // The eye 7 to the target's left, fixed from now on.
    void Setup(float, float, float, float, float, float) override;
    void Update() override;

  private:
    Point3D centre_, eye_;
    FollowedEntity target_{"CamSelectDropPointLiftOff"};
};

// A camera that looks from a fixed eye at a fixed point, both given to Setup.
class FixedViewCamera : public PlainCamera {
  public:
    using PlainCamera::PlainCamera;
    void Update() override { lookAt(eye_, centre_); }

  protected:
    Point3D centre_, eye_;
};

// Looks from (d, e, f) at (a, b, c).
class CamPointDropPoint : public FixedViewCamera {
  public:
    using FixedViewCamera::FixedViewCamera;
    void Setup(float a, float b, float c, float d, float e, float f) override;
};

// Looks from (a, b, c) at (d, e, f).
class CamPointTo2 : public FixedViewCamera {
  public:
    using FixedViewCamera::FixedViewCamera;
    void Setup(float a, float b, float c, float d, float e, float f) override;
};

// Looks from (d, e, f) at an entity chosen by mode: 1 "ufo01", 2 "alien0", 3 "heli0", 4 "rider0",
// 5 the base camp numbered b (0..3 exactly, else the helicopter base); other modes keep the
// previous one. The entity is kept by name and looked up every update, so one that leaves the
// scene leaves nothing dangling (the view holds).
class CamPointTo : public PlainCamera {
  public:
    using PlainCamera::PlainCamera;
    // The anchor on a followed rider from which its view is kept clear: this high over its position.
    static constexpr float kRiderAnchorHeight = 1.0f;

    // Fatal when the chosen entity is not in the scene. A rider is watched from the given eye
    // moved out of its body and of the trees and objects in the way (CameraClearance).
    void Setup(float mode, float b, float c, float d, float e, float f) override;
    void Update() override;

    const std::string& getTargetName() const { return targetName_; }

  private:
    Point3D shownEye(const CameraTarget& target) const;

    Point3D centre_, eye_;
    std::string targetName_;
    FollowedEntity target_{"CamPointTo"};
};
