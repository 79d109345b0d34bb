#pragma once
// The world's snow-spray entity ("avasystem", type "AvalancheSystem"): it lays powder along the
// rider's board in the colour of the surface under it (snow, ice, rock), throws physical spray
// bodies on contacts, bonuses, crashes and hard landings, and steps the secondary physics scene
// once per engine update. One per world; everything else reaches it through instance().
//
// The ride control calls spraySurface once per new board contact point; the board's and the
// forest's contact reports and the bonus reach emitSpray through the spray hook of
// physic/SnowSpray.h, which the entity installs while it lives. Everything is safe before Init
// and without a target (it does nothing), and does nothing while the setup record's particles
// switch is off or "AVALANCHE_SYSTEM_ENABLED:" (tweak group "spray") is 0. Main thread only.

#include "entity/AbstractEntity.h"

#include <memory>

class PhysicEngine;
class SnowSprayModel;
class SpriteSnowSpray;

class AvalancheSystemEntity : public AbstractEntity {
  public:
    static constexpr int kRenderOrder = 9; // after the sky, the sun glare and the clouds
    static constexpr const char* kTypeName = "AvalancheSystem";
    static constexpr const char* kInstanceName = "avasystem";
    static constexpr int kRigidBodies = 20;
    static constexpr int kFlakesWithShaders = 4000;
    static constexpr int kFlakesWithoutShaders = 1000;

    // Becomes the instance; registers the tweak values once per run.
    AvalancheSystemEntity();
    // Takes the spray bodies out of the physics engine; clears the instance and the spray hook
    // when they are this entity's.
    ~AvalancheSystemEntity() override;

    AbstractEntity* clone() const override { return new AvalancheSystemEntity(); }
    const char* getTypeName() const override { return "Avalanche"; }
    bool isType(const std::type_info& type) const override { return type == typeid(AvalancheSystemEntity); }
    // Creates the sprite spray (4000 flakes a powder with the shader switch on, else 1000) and, when
    // the secondary scene is ready, the rigid spray of 20 bodies; prints the banner.
    void Init(const char* name, float x, float y, float z) override;
    void hookReserved0() override {}
    // Draws the sprays and the secondary scene's debug view.
    void Render() override;
    // Steps the secondary scene (also before Init), updates the sprays, re-arms spraySurface.
    void FrameMove() override;

    // The entity, or null when none lives.
    static AvalancheSystemEntity* instance();
    // The physics engine the spray and avalanche bodies live in: the one set here, else the running
    // game's (from the source the hub sets while it runs), else none.
    static void setPhysicEngine(PhysicEngine* engine);
    static PhysicEngine* physicEngine();
    static void setGamePhysicsSource(PhysicEngine* (*source)());
    // Whether the player asks for an avalanche now (the "TriggerAvalanche" action of the running
    // game's input, from the source the hub sets); false without one.
    static bool triggerRequested();
    static void setTriggerSource(bool (*source)());

    // The rider whose board sprays; not owned (the caller clears it before the rider goes).
    void setTarget(AbstractEntity* target) { target_ = target; }
    AbstractEntity* getTarget() const { return target_; }

    // count spray bodies at position, each with baseVelocity + speed x unit(direction + a jitter of
    // -0.5..0.5 per axis); now: at once, else under the spray's rate limits. kind: 0 lit snow,
    // 1 orange, 2 blue.
    void emitSpray(int count, float size, float speed, const Point3D& position, const Point3D& baseVelocity,
                   const Point3D& direction, bool now, int kind);
    // Once per new board contact point (only the first call of an update counts): the board-edge
    // powder of the surface under contactPoint and, on snow, the crash and landing bursts. drift
    // and edgeForce are the ride control's drift amount and edge force, velocity the rider's.
    void spraySurface(float drift, float edgeForce, const Point3D& velocity, const Point3D& contactPoint);

    bool isInitialised() const { return initialised_; }
    bool isHardwareSprayActive() const { return hardwareActive_; }
    SnowSprayModel* getHardwareSpray() const { return hardwareSpray_.get(); }
    SpriteSnowSpray* getSpriteSpray() const { return spriteSpray_.get(); }

    // "AVALANCHE_SYSTEM_ENABLED:" (1 on, 0 off) for the run.
    static void setSystemEnabled(bool on);

  private:
    bool enabled() const;
    void sprayRiderEvents(const Point3D& position, const Point3D& velocity);
    void sprayBoardEdge(float drift, float edgeForce, const Point3D& velocity, int kind);

    bool initialised_ = false;
    bool hardwareActive_ = false;
    bool fluid_ = false; // nothing sets it: the fluid spray is not built
    bool sprayed_ = false;
    std::unique_ptr<SnowSprayModel> hardwareSpray_;
    std::unique_ptr<SpriteSnowSpray> spriteSpray_;
    AbstractEntity* target_ = nullptr;
};
