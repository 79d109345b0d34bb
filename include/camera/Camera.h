#pragma once
// The camera manager: owns the cameras (ids 0..8 and 10..26; id 9 has none), makes one of them
// current by id, and once per game tick lets it move, blends two cameras during a timed
// transition (keeping the blended eye 0.3 above the ground), and derives what the rest of the game
// reads: the camera matrix, the eye, its axes and its movement, the perspective projection with a
// field of view that eases towards its target, and the six frustum planes with the visibility
// tests on them. It also switches the input handlers for the free camera. Main thread only.
//
// The projection is computed here (gluPerspective's formula) and loaded into GL only when a context
// is current: the frustum is exact at tick time, whatever another pass left in GL, and testable
// without a window.

#include "gfx/SceneView.h"

#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <functional>
#include <string>
#include <vector>

class AbstractCamera;
class CameraPhysicModel;
class CameraServices;

// Camera ids.
enum CameraId {
    CAM_BLIND = 0,
    CAM_3RD = 1,
    CAM_FREEMOVE = 2,
    CAM_DROPPOINT_CLOSEUP = 3,
    CAM_MAIN_MENU = 4,
    CAM_INIT_FREERIDE = 5,
    CAM_EDITOR = 6,
    CAM_SELECT_DROPPOINT = 7,
    CAM_HELI_CHASE_RIDER = 8,
    CAM_END_OF_RUN = 10,
    CAM_PICKUP_HELI = 11,
    CAM_EDITOR_MOVE = 12,
    CAM_EDITOR_CLOSEUP = 13,
    CAM_WAYPOINT = 14,
    CAM_TRANSITION = 15,
    CAM_REPLAY = 16,
    CAM_BAIL = 17,
    CAM_HELI_DROPOUT = 18,
    CAM_RIDER_CFG = 19,
    CAM_SELECT_DROPPOINT_LIFTOFF = 20,
    CAM_POINT_DROPPOINT = 21,
    CAM_POINT_TO = 22,
    CAM_POINT_TO2 = 23,
    CAM_HELI_DOOR = 24,
    CAM_3RD_ON_AIR = 25,
    CAM_3RD_OUT_OF_BALANCE = 26,
    CAM_ID_COUNT = 27 // one past the last id
};

class Camera : public SceneView {
  public:
    // Frustum planes, in the order the cached box indices count on.
    enum Plane { PLANE_RIGHT = 0, PLANE_LEFT, PLANE_BOTTOM, PLANE_TOP, PLANE_FAR, PLANE_NEAR, PLANE_COUNT };

    static constexpr float kNear = 0.5f;
    static constexpr float kFar = 10240.0f;
    static constexpr float kDefaultFov = 60.0f;
    // Height a blended eye keeps above the ground during a transition.
    static constexpr float kTransitionClearance = 0.3f;
    static constexpr float kRiderAnchorHeight = 1.0f;

    // Creates the 26 cameras (id 0 current) and the projection; the services must outlive it.
    explicit Camera(CameraServices& services);
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Creates the camera sphere and adds it to physics (no-op without physics).
    void createPhysicModel();
    CameraPhysicModel* getPhysicModel() const { return physicModel_.get(); }

    // The camera of that id; another id is fatal.
    AbstractCamera* getCamera(int id) const;
    // Prints "set new camID: <id>" and makes that camera current (nothing else); another id is
    // fatal.
    void setCamID(int id);
    // Setup of that camera with the six floats; then the eye movement restarts from the current eye.
    void initCamera(int id, float a, float b, float c, float d, float e, float f);
    // Blends from the current camera to the destination over duration ms (camera 15 current
    // meanwhile); prints "src cam: <s> dst cam: <d>" and "set new camID: 15". A duration of 0 or
    // less ends at the next update.
    void startTransition(int destination, int duration);
    void resetTransition();
    // Stores a path (both vectors of the same size, else fatal) and makes the destination current;
    // the update does not follow the path.
    void setupPathTransition(int destination, int duration, const std::vector<Point3D>& positions,
                             const std::vector<Matrix4>& matrices);
    // Free camera: the rider and console handlers off (their flags saved), the camera handler on,
    // camera 2 current and set up from the camera in use, input grabbed. Leaving restores all.
    // Entering twice or leaving when not in it is fatal.
    void enterFreeCam();
    void leaveFreeCam();
    bool isInFreeCam() const { return inFreeCam_; }

    // ---- SceneView ----
    // Once per game tick.
    void update() override;
    const Matrix4& getCameraMatrix() const override { return cameraMatrix_; }
    // 0 outside (and whenever the frustum is not valid this tick), 1 inside, 2 intersecting. The
    // box's cached plane is tested first and set to the plane that rejected it.
    int classifyBox(BoundingBox& box) override;
    Point3D getEyePosition() const override { return position_; }
    float getFieldOfView() const override { return fov_; }
    Point3D getEyeMovement() const override { return velocity_; }
    const Matrix4& getProjectionMatrix() const override { return projection_; }
    Point3D getUpVector() const override { return up_; }
    void onContact(const PhysicContactInfo& info) override;
    void onTrigger() override;

    // Field of view in degrees; rebuilds the projection.
    void setFov(float degrees);
    // Rebuilds the projection with the aspect width / height (the stored screen size stays).
    void setViewport(int width, int height);
    // Loads the projection into GL when a context is current.
    void refreshProjection();
    const Matrix4& getProjection() const { return projection_; }

    // Camera 1's three matrices into camera 2 (the only pair allowed; others are fatal).
    void copyCameraState(int from, int to);
    // Camera 12's three matrices into camera 6.
    void copyEditorCamera();
    // The transition blend of two matrices at t (0 <= t < 1) into the camera matrix.
    void interpolateMatrices(const Matrix4& from, const Matrix4& to, float t);

    // Visibility tests on the planes of this tick (inside: a x + b y + c z + d > 0).
    // All planes but the top one: points above the view count as inside.
    bool isPointInFrustum(float x, float y, float z) const;
    bool isPointBetweenSides(float x, float y, float z) const;
    bool isSphereInFrustum(float x, float y, float z, float radius) const;
    bool isCubeInFrustum(float x, float y, float z, float halfSize) const;
    // The view direction and the point where it meets the near plane (0.5 ahead of the eye).
    void getFarPlane(Point3D& point, Point3D& direction) const;
    // The plane (a, b, c, d) with unit normal.
    const float* getPlane(int index) const { return planes_[index]; }
    bool isFrustumValid() const { return frustumValid_; }

    // Hides the heads-up displays (the free camera, every update); does nothing until the
    // displays install their hook.
    void setHideDisplaysHook(std::function<void()> hook) { hideDisplays_ = std::move(hook); }
    void hideDisplays()
    {
        if (hideDisplays_)
            hideDisplays_();
    }

    void shake(float, float) {}
    void setHint(float) {}
    void renderHook() {}

    int getCamID() const { return currentId_; }
    AbstractCamera* getCurrentCamera() const { return current_; }
    bool isTransitionRunning() const { return transitionActive_; }
    bool isPathTransitionRunning() const { return pathTransitionActive_; }
    const Point3D& getBack() const { return back_; }
    const Point3D& getUp() const { return up_; }
    const Point3D& getRight() const { return right_; }
    CameraServices& services() const { return services_; }

    // Scene name of the entity the cameras follow ("rider0" in a run).
    std::string targetObjectName_ = "EmptyObject";
    // The field of view (degrees) that update eases towards; cameras set it.
    float targetFov_ = kDefaultFov;

  private:
    // Builds the projection for the aspect and loads it into GL when there is a context.
    void buildProjection(float aspect);
    void updateFrustum();
    // One timed-transition step (step 6 of the update); true while it still runs.
    void stepTransition(int dt);
    // The blended eye kept kTransitionClearance above the ground under it.
    void clearGround();
    // A blend between two views of a rider passes through neither the rider nor the trees and
    // objects between: the blended eye is moved in along its line to a point kRiderAnchorHeight
    // over the rider, or out of the body, as the cameras' own eyes are (CameraClearance).
    void clearSolids();
    static bool validId(int id) { return id >= 0 && id < CAM_ID_COUNT && id != 9; }

    CameraServices& services_;
    RefPtr<CameraPhysicModel> physicModel_;
    bool transitionActive_ = false;
    int transitionSource_ = 0, transitionDestination_ = 0;
    int transitionDuration_ = 0, transitionElapsed_ = 0;
    bool pathTransitionActive_ = false;
    int pathCount_ = 0, pathIndex_ = 0;
    std::vector<Point3D> pathPositions_;
    std::vector<Matrix4> pathMatrices_;
    int currentId_ = 0;
    AbstractCamera* current_ = nullptr;
    int savedId_ = -1;
    bool savedRiderHandler_ = false, savedConsoleHandler_ = false;
    bool inFreeCam_ = false;
    Matrix4 projection_;
    Point3D back_{1.0f, 0.0f, 0.0f}, up_{0.0f, 1.0f, 0.0f}, right_{0.0f, 0.0f, 1.0f};
    Point3D position_;
    Matrix4 cameraMatrix_;
    float planes_[PLANE_COUNT][4] = {};
    float fov_ = kDefaultFov;
    float screenWidth_ = 0.0f, screenHeight_ = 0.0f;
    float near_ = kNear, far_ = kFar;
    AbstractCamera* cameras_[CAM_ID_COUNT] = {};
    int creationTick_ = 0;
    Point3D velocity_;
    Point3D previousPosition_;
    Matrix4 previousCameraMatrix_;
    bool frustumValid_ = false;
    std::function<void()> hideDisplays_;
};
