#pragma once
// One buoy of a course: an upright run flag on the snow with an optional beam of light above it
// in the course's colour, and a large trigger sphere through which ray picking finds it. It
// knows its place in the course (number and the course's buoy count) and keeps the heading the
// course stores; it reports nothing when passed. Created with the init name "<course>;<number>";
// a name without ";" or a number outside 0..99 is logged and leaves the buoy inert (no model, no
// sphere), since courses also come from the network.

#include "entity/AbstractEntity.h"
#include "world/WorldEntities.h"

#include <string>
#include <vector>

class BuoyPhysicModel;
class Cal3DObject;
class PhysicEngine;
class RiderTrack;
class Terrain;
class Texture;

class BuoyEntity : public AbstractEntity, public BuoyEntityControl {
  public:
    static constexpr int kMaxBuoyNumber = 99;
    static constexpr float kBeamHalfWidth = 1.0f;
    static constexpr float kBeamHeight = 30.0f;
    // The height of the run-flag model (its pole), metres.
    static constexpr float kFlagHeight = 5.0f;

    BuoyEntity();
    ~BuoyEntity() override;
    QB_ENTITY_TYPE(BuoyEntity, "Buoy")

    void Init(const char* name, float x, float y, float z) override;
    // The flag model and the beam in the ordinary pass; nothing in the shadow and blur passes.
    void Render() override;
    // Refreshes the world matrix; the box becomes the position +- 1.
    void FrameMove() override;

    // ---- what the course and the editor call ----
    // Heading in hundredths of pi; the buoy is re-seated on the terrain and stays upright.
    void setHeading(float heading) override;
    float getHeading() const override { return heading_; }
    void updatePose() override;
    // The race line from the previous buoy of the course ("buoy" + course + (number - 1)) to this
    // one, queued on the scene's "RiderTrackObject" (which is cleared first): samples 0.25 apart
    // along the straight line, each a pair of edge points on the ground at either side, the line
    // widening into a funnel five times as wide at both buoys. Buoy 0 only clears the lines.
    // A missing previous buoy prints "NO PREV BUOY (n) FOUND !!" and lays nothing. With
    // rebuildNext the next buoy then rebuilds its own stretch. An inert buoy does nothing.
    void buildTrack(bool rebuildNext) override;
    // Clears every line of "RiderTrackObject" (an inert buoy does nothing).
    void removeTrack() override;
    // The sampled edge points of the stretch from gate point `from` to gate point `to` (K = 4 d
    // samples for their distance d, each with its left and right point before they are put on
    // the ground).
    struct RaceLineSample {
        Point3D left, right;
    };
    static std::vector<RaceLineSample> raceLineSamples(const Point3D& from, const Point3D& to);
    void setBeamOn(bool on) override { beamOn_ = on; }
    void setBeamColour(float r, float g, float b, float a) override;
    // Mode 0 takes x, 1 y, 2 z, any other all three; then on the terrain, upright.
    void placeOnTerrain(float x, float y, float z, int mode);
    void moveBy(float dx, float dy, float dz);
    // On the terrain height, upright and unturned.
    void alignToTerrain();
    // The live buoy of that instance name, or null.
    static BuoyEntity* findBuoy(const std::string& name);
    void lookAtDirection(float dx, int flag, float dz);

    const std::string& getCourseName() const { return courseName_; }
    int getBuoyNumber() const { return buoyNumber_; }
    int getBuoyCount() const { return buoyCount_; }
    bool isInert() const { return inert_; }
    bool isBeamOn() const { return beamOn_ != 0; }
    const float* getBeamColour() const { return beamColour_; }
    BuoyPhysicModel* getPhysicModel() const { return physicModel_.get(); }
    // The trigger extent handed to the physic model.
    const Point3D& getTriggerExtent() const { return extent_; }
    Cal3DObject* getFlagModel() const { return flagModel_.get(); }

    static const Point3D kStartExtent, kFinishExtent, kMiddleExtent;

    // The least height on the screen, in pixels, that every flag is drawn with (0, the default:
    // each at its own size). The editor lays out courses from far over the slope, where a flag
    // of its real size covers a pixel or two; it sets a floor while it runs and takes it away
    // when it ends, so the ride's flags keep their size.
    static void setLeastScreenHeight(float pixels);
    static float leastScreenHeight();
    // The factor the flag is drawn with (1 or more) so that it stands at least leastPixels high
    // seen from distance metres, in a projection whose vertical scale is projectionYScale (the
    // cotangent of half the vertical field of view) on a view viewportHeight pixels high.
    static float flagScale(float distance, float projectionYScale, int viewportHeight, float leastPixels);

  private:
    // The terrain height at (x, z); 0 without a terrain.
    float groundHeight(float x, float z) const;
    // Parses "<course>;<number>"; false for a name the buoy cannot stand for.
    bool parseInitName(const char* name);
    void drawBeam();
    // flagScale for this buoy seen from the current eye in the current projection and view.
    float screenFloorScale() const;
    // The scene's rider-track entity; null without one.
    static RiderTrack* riderTrack();

    RefPtr<BuoyPhysicModel> physicModel_;
    PhysicEngine* physics_ = nullptr;
    Terrain* terrain_ = nullptr;
    RefPtr<Cal3DObject> flagModel_;
    Point3D extent_;
    std::string courseName_ = "not set";
    int buoyNumber_ = -1;
    int buoyCount_ = -1;
    float heading_ = 0.0f;
    unsigned char beamOn_ = 1;
    float beamColour_[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    RefPtr<Texture> beamTexture_;
    bool inert_ = false;
};
