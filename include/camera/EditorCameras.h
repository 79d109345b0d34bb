#pragma once
// The editor's mouse-driven cameras and the free camera. The mouse comes from the camera control
// handler's controller: the right stick holds the last mouse motion in pixels (mx, my), button 1
// is the left and button 3 the right mouse button.
//
// Mouse flight (CamEditor, id 6; CamEditorMove, id 12): with the right button held the eye moves
// against the motion along the camera's right and back axes (CamEditor 0.01 of it per update;
// CamEditorMove gathers it as a velocity and moves 0.1 of that); with the left button held it only
// turns: pitch -= my / 1000, yaw -= mx / 1000. The orientation is rebuilt every update from the
// camera's own pitch and yaw accumulators, which last for the whole process, so a Setup's
// orientation lasts until the first Update; its eye position carries over.

#include "camera/AbstractCamera.h"
#include "camera/FollowedEntity.h"

class CamEditor : public PlainCamera {
  public:
    // Also releases buttons 1 and 3 of the camera controller.
    explicit CamEditor(Camera* manager);
    // Looks from (a, b, c) at (d, e, f). The manager's target must be "terrain" (any case; fatal
    // otherwise); without a scene object of that name nothing changes.
    void Setup(float a, float b, float c, float d, float e, float f) override;
    void Update() override;

    // The process-wide accumulators (radians).
    static float getPitch();
    static float getYaw();
};

class CamEditorMove : public PlainCamera {
  public:
    // Also releases buttons 1 and 3 of the camera controller.
    explicit CamEditorMove(Camera* manager);
    // Starts from the view of the camera whose id is a (truncated), at rest.
    void Setup(float a, float, float, float, float, float) override;
    void Update() override;
    // A dark bar across the top of the screen.
    void Render() override;

    const Point3D& getVelocity() const { return velocity_; }
    static float getPitch();
    static float getYaw();

  private:
    Point3D velocity_;
};

class CamEditorCloseup : public PlainCamera {
  public:
    // The eye drops onto ground at most this far below it.
    static constexpr float kDropReach = 20.0f;

    using PlainCamera::PlainCamera;
    // Looks from (d, e, f) at (a, b, c).
    void Setup(float a, float b, float c, float d, float e, float f) override;
    // From the set-up eye, dropped onto the ground when it lies within 20 below (as the physics'
    // terrain ray places it), at the set-up centre.
    void Update() override;
    // A dark bar across the top of the screen.
    void Render() override;

  private:
    Point3D eye_, centre_, startEye_, startCentre_;
};

class CamFreemove : public PlainCamera {
  public:
    static constexpr float kRadius = 3.0f;
    // The orbit turns dt / (16 x 50) radians per update, the fraction carried, at any tick.
    static constexpr float kTickScale = 16.0f;
    static constexpr float kStepsPerRadian = 50.0f;
    static constexpr float kGroundClearance = 1.5f;

    using PlainCamera::PlainCamera;
    // Starts from the view of the camera whose id is a (truncated); the orbit restarts at angle 0.
    void Setup(float a, float, float, float, float, float) override;
    // Hides the heads-up displays and circles the manager's target at radius 3, level with the
    // point 1 above it, at least 1.5 above the ground. A target that is gone keeps the view.
    void Update() override;
    // Letterbox bars at the top and the bottom of the screen.
    void Render() override;

    float getOrbitAngle() const { return counter_ / kStepsPerRadian; }

  private:
    float counter_ = 0.0f;
    FollowedEntity target_{"CamFreemove"};
};
