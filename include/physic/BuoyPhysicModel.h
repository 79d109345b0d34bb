#pragma once
// A race buoy in the physics scene: by kind, a solid gate or cone the rider can hit, a trigger
// sphere that notices the board passing a start or finish gate, and a large sphere (shape code 12)
// that ray casts use to pick buoys. Passing a start gate posts MsgBuoy_RiderPassedByStartBuoy,
// passing a finish gate MsgBuoy_RiderPassedByFinishLineBuoy.
//
// Kinds: 0 start gate, 1 cone (in between), 2 finish gate, 3 small sphere, 4 start gate of a short
// course (finish mesh, start trigger), 5 run-flag buoy (picking sphere only). Meshes are read
// from "referenceobj/" (start.obj and ziel.obj at 0.1, bcone.obj at 0.025) in the model files'
// axes; SetPose turns them with the entities' model-matrix axis swap.

#include "physic/PhysicModel.h"
#include "utils/Math3D.h"

namespace nx {
class NxActor;
class NxTriangleMesh;
} // namespace nx

class BuoyPhysicModel : public PhysicModel {
  public:
    BuoyPhysicModel(AbstractEntity* owner, int kind, const Point3D& position, const Point3D& gateLine,
                    const Matrix4& matrix);
    void Init() override;
    void Destroy() override;
    void OnTrigger(const PhysicTriggerInfo& info) override;

    // Moves the gate and the trigger actor (those that exist).
    void SetPosition(float x, float y, float z);
    // Turns the first shape of each actor by the matrix's rotation (converted to the model axes).
    void SetPose(const Matrix4& matrix);

    int getKind() const { return kind_; }
    nx::NxActor* getTriggerActor() const { return trigger_; }
    nx::NxActor* getGateActor() const { return gate_; }

  private:
    nx::NxActor* makeTrigger(int type, std::initializer_list<std::pair<float, int>> spheres);
    nx::NxActor* makeGate(int type, const char* file, const char* group, float scale, int code, bool smooth);

    int kind_;
    Point3D position_;
    Point3D gateLine_;
    Matrix4 matrix_;
    nx::NxActor* trigger_ = nullptr;
    nx::NxActor* gate_ = nullptr;
    nx::NxTriangleMesh* gateMesh_ = nullptr;
};
