#pragma once
// The board operations the ride control calls, behind one seam: the board physic model in the
// game (BoardRide), a recording double in the tests. Each operation has the contract of the
// board physic model's operation of the same name.

#include "physic/BoardPhysicModel.h"
#include "utils/Math3D.h"

class RideBoard {
  public:
    virtual ~RideBoard() = default;
    virtual void WakeUp() = 0;
    virtual bool IsSleeping() const = 0;
    virtual void SetKinematic(bool kinematic) = 0;
    virtual Point3D GetLinearVelocity() const = 0;
    virtual void SetMaxAngularVelocity(float a) = 0;
    virtual void SetLinearDampingScaled(float a) = 0;
    virtual void SetAngularDampingScaled(float a) = 0;
    virtual void SetFriction(float amount, bool anisotropic, float scale) = 0;
    virtual void SetControlInput(const BoardControlInput& input) = 0;
    virtual void Steer() = 0;
    virtual void ApplyAirTorques() = 0;
    virtual void SetAngularVelocityAlong(const Point3D& direction, float m) = 0;
    virtual void SetSpinRate(float a) = 0;
    // The take-off: an upward push of charge x factor x 1000.
    virtual void AddUpwardForce(float charge, float factor) = 0;
    virtual void SetForwardVelocity(float v) = 0;
    virtual void AddTorque(float x, float y, float z, float m) = 0;
    // The crash layouts: centre ball, centre of mass, the box with the balls gathered at a
    // height, the riding layout, the bail-slide layout.
    virtual void SetCentreBallRadius(float r) = 0;
    virtual void SetCentreBallPosition(float x, float y, float z) = 0;
    virtual void SetCentreOfMassOffset(const Point3D& offset) = 0;
    virtual void GatherBoardBalls(float h) = 0;
    virtual void ResetBoardShapes() = 0;
    virtual void SetBoardBailSlideBalls(float h, float k) = 0;
};

// The board physic model behind the seam (not owned).
class BoardRide : public RideBoard {
  public:
    explicit BoardRide(BoardPhysicModel* board) : b_(board) {}
    void WakeUp() override { b_->WakeUp(); }
    bool IsSleeping() const override { return b_->IsSleeping(); }
    void SetKinematic(bool k) override { b_->SetKinematic(k); }
    Point3D GetLinearVelocity() const override { return b_->GetLinearVelocity(); }
    void SetMaxAngularVelocity(float a) override { b_->SetMaxAngularVelocity(a); }
    void SetLinearDampingScaled(float a) override { b_->SetLinearDampingScaled(a); }
    void SetAngularDampingScaled(float a) override { b_->SetAngularDampingScaled(a); }
    void SetFriction(float amount, bool aniso, float scale) override { b_->SetFriction(amount, aniso, scale); }
    void SetControlInput(const BoardControlInput& input) override { b_->SetControlInput(input); }
    void Steer() override { b_->Steer(); }
    void ApplyAirTorques() override { b_->ApplyAirTorques(); }
    void SetAngularVelocityAlong(const Point3D& d, float m) override { b_->SetAngularVelocityAlong(d, m); }
    void SetSpinRate(float a) override { b_->SetSpinRate(a); }
    void AddUpwardForce(float charge, float factor) override { b_->AddUpwardForce(charge, factor); }
    void SetForwardVelocity(float v) override { b_->SetForwardVelocity(v); }
    void AddTorque(float x, float y, float z, float m) override { b_->AddTorque(x, y, z, m); }
    void SetCentreBallRadius(float r) override { b_->SetCentreBallRadius(r); }
    void SetCentreBallPosition(float x, float y, float z) override { b_->SetCentreBallPosition(x, y, z); }
    void SetCentreOfMassOffset(const Point3D& o) override { b_->SetCentreOfMassOffset(o); }
    void GatherBoardBalls(float h) override { b_->GatherBoardBalls(h); }
    void ResetBoardShapes() override { b_->ResetBoardShapes(); }
    void SetBoardBailSlideBalls(float h, float k) override { b_->SetBoardBailSlideBalls(h, k); }

  private:
    BoardPhysicModel* b_;
};
