#pragma once
// The rider's snowboard: one rigid body of ten shapes (a centre ball that carries the rider, a thin
// box the size of the board and eight small balls on its rim) with one anisotropic board material
// that the rider retunes all the time. The board's local x runs across it, z along it (forward is
// -z), y up. The rider creates the model when it activates, adds it to the physics engine (which
// runs Init) and drives it every tick; the model tells the rider where the board touches the
// ground (RiderPhysicOwner) and throws snow spray.
//
// "When dynamic" below: the operation does nothing while the kinematic body flag is raised. After
// Init the board is kinematic; the rider clears the flag when the ride starts.

#include "physic/PhysicModel.h"
#include "physic/runtime/NxMaterial.h"
#include "utils/Math3D.h"

namespace nx {
class NxActor;
}

// The board's specification as the rider hands it over at construction.
struct BoardPhysicParams {
    float mass = 80.0f;
    Point3D startPosition;
    Matrix4 startOrientation; // only its rotation part is used
    float halfWidth = 0.13f;  // W
    float halfThickness = 0.01f;
    float halfLength = 0.7f;        // L
    Point3D centreBallOffset;       // local position of the centre ball
    float linearDampingBase = 0.0f; // the two damping tuning values
    float angularDampingBase = 0.0f;
};

// The rider's steering and air inputs, written whole before Steer or ApplyAirTorques. Thirteen
// four-byte slots; the fakey factor is an integer in the rider's record and is kept as a float.
struct BoardControlInput {
    enum Slot {
        kSteer = 0,
        kTurnOverride = 1, // the carve input
        kAirYawTorque = 2, // the spin input
        kAirRollTorque = 3,
        kAirSpin = 4, // the steer held before the jump
        kFakeyFactor = 6,
        kSlopeFactor = 7, // -1 .. 1, the drift factor
        kUpAxisX = 9,
        kUpAxisY = 10,
        kUpAxisZ = 11,
        kSlotCount = 13
    };
    // All 0 except the up axis (0, 1, 0).
    BoardControlInput();
    float& operator[](int slot) { return slots[slot]; }
    float operator[](int slot) const { return slots[slot]; }
    Point3D upAxis() const { return Point3D(slots[kUpAxisX], slots[kUpAxisY], slots[kUpAxisZ]); }

    float slots[kSlotCount];
};

class BoardPhysicModel : public PhysicModel {
  public:
    static constexpr int kShapeCount = 10;
    static constexpr int kCentreBall = 0; // shape index = shape code
    static constexpr int kBoardBox = 1;
    static constexpr int kFirstBoardBall = 2;

    // Name "Board"; copies the parameters and registers the process-wide tuning values once.
    // ghost: a ghost rider's board, whose shapes keep to their own collision group.
    BoardPhysicModel(AbstractEntity* owner, const BoardPhysicParams& params, bool ghost);

    // Builds the material and the actor at the start pose (object type board, actor group 2) in the
    // riding layout; the board never sleeps and starts kinematic.
    void Init() override;
    void Destroy() override;
    // Ground contacts to the owning rider and snow spray (see the source for the rules).
    void OnContact(const PhysicContactInfo& info) override;

    // ---- body state ----
    // Raises or clears the kinematic flag when it differs; nothing without an actor.
    void SetKinematic(bool kinematic);
    // The same, for callers that know the actor exists.
    void SetKinematicFlag(bool kinematic);
    bool IsKinematic() const;
    // The actor's sleep state.
    bool IsSleeping() const;
    // When dynamic: velocities and momenta to zero.
    void ResetMomentum();
    // Rotation and translation of the matrix; teleport places the board at once, otherwise it is a
    // kinematic move reached by the end of the next step.
    void SetPose(const Matrix4& matrix, bool teleport);
    Matrix4 GetWorldMatrix() const;
    // (0, 0, 0) while kinematic.
    Point3D GetLinearVelocity() const;
    Point3D GetAngularVelocity() const;
    // Linear velocity := forward axis x 3v (the kinematic flag is left alone).
    void SetForwardVelocity(float v);
    // Wakes the board and adds the local impulse (0, 0, -a).
    void PushForward(float a);
    // The local force (0, 0, -500a).
    void AddForwardForce(float a);
    // When dynamic: the world force (0, 1000ab, 0) spread over the next step.
    void AddUpwardForce(float a, float b);
    // World torque: (x, y, z) normalised (unless zero) times m, as a velocity change over the step.
    void AddTorque(float x, float y, float z, float m);
    // When dynamic: angular velocity := normalised direction x m.
    void SetAngularVelocityAlong(const Point3D& direction, float m);
    // When dynamic: angular velocity := (0, a, 0).
    void SetSpinRate(float a);
    // When dynamic: wake with counter 0.4.
    void WakeUp();
    void SetLinearDamping(float a);        // 4a
    void SetLinearDampingScaled(float a);  // when dynamic: base x 10 x a
    void SetAngularDampingScaled(float a); // when dynamic: base x a
    void SetMaxAngularVelocity(float a);
    // Clamps amount to [0, 1], retunes the material (UpdateMaterial) and returns the clamped amount.
    float SetFriction(float amount, bool anisotropic, float scale);
    // Board material from a friction amount: plain friction scaled, or anisotropic friction across
    // the board growing with the amount.
    void UpdateMaterial(float amount, bool anisotropic, float scale);
    // Stored for the rider; no effect on the board.
    void SetSurface(int kind, float share);

    // ---- shapes ----
    void SetCentreBallRadius(float r);
    void SetCentreBallPosition(float x, float y, float z);
    void SetCentreOfMassOffset(const Point3D& offset);
    // Back to the riding layout (0.52 W, 0.75 L, 0.95 W) after a gathered or bail-slide layout;
    // nothing otherwise.
    void ResetBoardShapes();
    // All balls and a tiny box at (0, h, 0); a repeat with the same h is free.
    void GatherBoardBalls(float h);
    // Balls at (0, h, 0) except the front and back ones at (0, h, +-kL); logs the height. A repeat
    // with the same h is free.
    void SetBoardBailSlideBalls(float h, float k);
    // Logs and sets a sliding material (no caller in the game).
    void OverrideBoardMaterial4BailSlide();

    // ---- steering ----
    void SetControlInput(const BoardControlInput& input) { input_ = input; }
    const BoardControlInput& GetControlInput() const { return input_; }
    // Yaw steering on the ground; refused (with a log line) while kinematic.
    void Steer();
    // Air control torques; when dynamic.
    void ApplyAirTorques();

    nx::NxActor* getActor() const { return actor_; }
    nx::NxMaterialIndex getMaterialIndex() const { return materialIndex_; }
    const BoardPhysicParams& getParams() const { return params_; }
    bool isGhost() const { return ghost_; }
    int getSurfaceKind() const { return surfaceKind_; }
    float getSurfaceShare() const { return surfaceShare_; }

    // The process-wide tuning values (group "General").
    static float& forceScale();

  private:
    // The box of the riding layout: this much narrower (each side) and shorter (each end) than the
    // board, 2 cm thick.
    static constexpr float kBoxWidthInset = 0.05f;
    static constexpr float kBoxLengthInset = 0.2f;
    static constexpr float kBoxHalfHeight = 0.01f;

    bool isDynamicNow() const;
    void placeBall(int shape, float x, float y, float z);
    void setBox(const Point3D& halfExtents, float y);

    BoardPhysicParams params_;
    bool ghost_;
    nx::NxActor* actor_ = nullptr;
    nx::NxMaterialIndex materialIndex_ = 0;
    BoardControlInput input_;
    float lastLayoutHeight_ = 1000.0f;
    bool gathered_ = false;
    bool bailSlide_ = false;
    int surfaceKind_ = 0;
    float surfaceShare_ = 0.0f;
};
