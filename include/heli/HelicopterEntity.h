#pragma once
// The helicopter that carries the rider ("heli0", type "Helicopter"): it lifts off from the base
// camp, flies the player over the mountain to the chosen drop point, hovers while the rider jumps
// and then loiters near the rider during the run. It owns its five models (body, rotor, pilot,
// the door figure of the rider about to jump, the rider's board), its physics actor, its downwash
// and its sound logic; it sways gently while hovering, measures its own velocity and lets its
// current state ("LiftOff", "SDP", "FreerideInsertion", "FreerideRun", "ChaseCam")
// do the flying. Everything it needs of the game comes through heliServices().

#include "camera/CameraServices.h"
#include "entity/AbstractEntity.h"
#include "rider/RiderCarrier.h"
#include "utils/Math3D.h"

#include <memory>
#include <string>

class AnimManager;
class Cal3DObject;
class HeliDownwash;
class HeliGamePlayParams;
class HeliPhysicModel;
class HeliSoundlogic;
class PhysicEngine;

class HelicopterEntity : public AbstractEntity, public RiderCarrier, public HoverSwaySource {
  public:
    QB_ENTITY_TYPE(HelicopterEntity, "Helicopter")

    // Model variants (chosen by the model name given to Init).
    static constexpr int kVariantEc = 0;           // "heli_ec"
    static constexpr int kVariantHeli = 1;         // "heli"
    static constexpr int kVariantCabin = 2;        // "heli_ch" (the rider rides inside)
    static constexpr float kDownwashReach = 20.0f; // ground closer than this stirs the snow
    static constexpr float kSwayPhaseWrap = 36000.0f;
    static constexpr float kSwayPhasePerMs = 0.09f;
    static constexpr float kMaxMovement = 50.0f;
    static constexpr float kHoverFade = 10.0f;
    static constexpr int kWindImages = 9;

    // The helicopter's parts: its physics actor and five models (body, door figure, pilot,
    // board, rotor); a part that could not be made is null.
    struct PrivImpl : public Referenced {
        ~PrivImpl() override;
        RefPtr<HeliPhysicModel> physicModel;
        RefPtr<Cal3DObject> body, doorFigure, pilot, board, rotor;
    };

    HelicopterEntity();
    ~HelicopterEntity() override;

    // name: "heli", "heli_ec" or "heli_ch" (another is logged and taken as variant 0); the
    // position arguments are not used (the factory has set the position).
    void Init(const char* name, float x, float y, float z) override;
    void Render() override;
    void FrameMove() override;

    // ---- what the game flow and the cameras call ----
    void moveTo(const Point3D& position) { setPosition(position); }
    // Position change of the last tick in units per tick; exactly (0, 0, 0) while hovering.
    Point3D getVelocity() const { return velocity_; }
    // Turns about the vertical by interval x input / 64 (input clamped to -0.1..0.1).
    void yaw(float input);
    // As yaw, but only once the scouting turn towards the drop target is complete.
    void yawWhenTurned(float input);
    // The scouting flight turns and flies towards the point next tick ((-1, -1, -1) parts: none).
    void setDropTarget(float x, float y, float z);
    // Stops the scouting flight where the helicopter is.
    void pullDropTargetIn();
    bool isLiftedOff() const;
    void setLiftedOff(bool liftedOff);
    // Stored in "FreerideRun"; nothing reads it.
    void setFreerideRunFlag(bool flag);
    // The position's height above the terrain (the position's y without one).
    float getHeightAboveTerrain() const;

    // ---- RiderCarrier / HoverSwaySource ----
    int getModelVariant() const override { return modelVariant_; }
    void setRiderAttached(bool attached) override { riderAttached_ = attached; }
    Point3D getSwayOffset() const override { return swayOffset_; }

    // ---- parts and parameters ----
    Cal3DObject* getBodyModel() const { return parts_->body.get(); }
    Cal3DObject* getDoorFigureModel() const { return parts_->doorFigure.get(); }
    Cal3DObject* getPilotModel() const { return parts_->pilot.get(); }
    Cal3DObject* getBoardModel() const { return parts_->board.get(); }
    Cal3DObject* getRotorModel() const { return parts_->rotor.get(); }
    HeliPhysicModel* getPhysicModel() const { return parts_->physicModel.get(); }
    HeliGamePlayParams* getParams() const;
    void setTouchedGround(bool touched);
    void setParamsPosition(const Point3D& position);
    HeliDownwash* getDownwash() const { return downwash_.get(); }
    const std::string& getModelName() const { return modelName_; }
    PrivImpl& parts() { return *parts_; }

    // ---- state shared with the states ----
    // previous position := position, velocity := 0, movement accumulator := 0.
    void resetMotion();
    // Sway phase := 0 and the motion reset (every flying state's entry).
    void enterFlight();
    float getSwayPhase() const { return swayPhase_; }
    float getMovement() const { return movement_; }
    int getWindCounter() const { return windCounter_; }
    bool downwashActive() const { return downwashActive_; }

    bool doorFigureShown = false;
    int doorFigureAnimation = 0;
    int bodyAnimation = 0;

    // The process-wide "heli" tuning values.
    static float& followSpeed();        // "helifollowspeed:"
    static float& steepSpacing();       // "moststeep:"
    static int& renderEnabled();        // "Toggle Heli Render"
    static Point3D& riderRotorOffset(); // "TW_RiderHeliPos*:"
    static Point3D& rotorOffset();      // "TW_HeliRotorPos*:"

  private:
    void updateSway(int interval);
    void updateDownwash();
    void updateModels();
    void renderParts(bool debugView);
    void renderShadowParts(bool debugView);
    void drawRotorDisc(float size);
    void drawTailDisc(float size);
    void drawDiscImages(const float corners[4][3]);
    float bodyBoundsValue() const;

    bool riderAttached_ = false;
    float movement_ = 0.0f;
    Point3D previousPosition_;
    Point3D velocity_;
    // A float, so that the 8 ms tick (0.72 of phase) moves it: an integer phase stalls there.
    float swayPhase_ = 0.0f;
    Point3D swayOffset_;
    RefPtr<PrivImpl> parts_;
    PhysicEngine* physics_ = nullptr;
    bool hasTerrain_ = false;
    std::unique_ptr<AnimManager> bodyAnim_, rotorAnim_, pilotAnim_, doorAnim_;
    std::string modelName_;
    Point3D physicsBox_;
    std::unique_ptr<HeliDownwash> downwash_;
    bool downwashActive_ = false;
    int modelVariant_ = kVariantEc;
    std::unique_ptr<HeliSoundlogic> soundLogic_;
    int windCounter_ = 0;
};
