#pragma once
// The drop-point selection ("SelectPoint"): while the player scouts the mountain from the
// helicopter it answers the game flow's questions about the terrain point under the cursor
// (inside the playable square, below the base camp's helicopter ceiling, near enough, flat
// enough, how difficult, on the helicopter, on a challenge course), draws a red beam over the
// labelled target and a coloured terrain wireframe around the chosen point, floats the
// "Freeride Drop Zone" label over the target through the HUD entity "currenttarget", and posts
// MsgSDP_DropPointSelected_Challenge for a clicked challenge course. All decisions are the game
// flow's. Cursor positions are fractions of the screen (x from the left, y from the top, 0..1).
// Every question builds its own pick ray from the last frame's camera.

#include "entity/AbstractEntity.h"

#include <cstdint>
#include <memory>
#include <string>

class DropZoneLabel;
struct EntityCameraView;

class SelectpointEntity : public AbstractEntity {
  public:
    static constexpr float kPlayArea = 3400.0f;        // half side of the playable square
    static constexpr float kNearDistance = 100.0f;     // classifyPickDistance: class 0 below
    static constexpr float kFarDistance = 1000.0f;     // class 2 beyond
    static constexpr int kMaxDropSlope = 25;           // steepness measure (below), must stay below
    static constexpr float kMostRockShare = 0.5f;      // more rock around the board bails the rider
    static constexpr std::uint8_t kSurfaceRock = 1;    // the ground's surface kinds: 0 snow, 1 rock
    static constexpr float kHeliPickRange = 4.2f;      // a helicopter hit this near "heli0"
    static constexpr size_t kMaxPlayerNameLength = 32; // of the best player in the challenge text
    static constexpr int kRenderOrderSelection = 5;    // what the game flow sets after creating it

    SelectpointEntity();
    ~SelectpointEntity() override;
    QB_ENTITY_TYPE(SelectpointEntity, "SelectPoint")

    void Init(const char* name, float x, float y, float z) override;
    void FrameMove() override {}
    void Render() override;

    // ---- the questions ----
    static bool checkDropImpact(float x, float y);
    bool checkHeliMaxHeight(float x, float y) const;
    static int classifyPickDistance(float x, float y);
    static bool checkDropSlope(float x, float y);
    // Whether a rider dropped over the point lands and rides off without a bail for rock under
    // the board: no rock where it comes down nor on its first metres down the fall line.
    static bool checkDropGround(float x, float y);
    bool getDropPointInfo(float x, float y, Point3D& point, float& angle, float& heading) const;
    static bool checkHeliDropArea(float x, float y);
    bool isCursorOnHeli(float x, float y) const;
    // -1 (label untouched) when the terrain is not hit.
    float rateDropDifficulty(float x, float y, std::string& label) const;
    int findChallengeAt(float x, float y, std::string& courseName, std::string& text, Point3D& point,
                        float& heading) const;
    void postChallengeSelection(float x, float y);

    // ---- the label and the markers ----
    void showTargetLabel(float x, float y, float z);
    void updateTargetLabel();
    void setMarkerVisible(bool on) { markerVisible_ = on ? 1 : 0; }
    void setMarkerPoint(const Point3D& p) { markerPoint_ = p; }
    void setMarkerColour(float r, float g, float b);
    bool isMarkerVisible() const { return markerVisible_ != 0; }
    const Point3D& getMarkerPoint() const { return markerPoint_; }
    const float* getMarkerColour() const { return markerColour_; }
    const Point3D& getLabelPoint() const { return labelPoint_; }
    DropZoneLabel* getLabel() const { return label_.get(); }
    // The base camp of the rider configuration Init loaded; -1 without one.
    int getRiderBaseCamp() const { return riderBase_; }

    // ---- the rules, on points already picked ----
    static bool isInsidePlayArea(const Point3D& p);
    // 0, 1 or 2 by the distance from the eye.
    static int distanceClass(float distance);
    // The slope under the normal in whole degrees from the horizontal (acos(n.y), truncated):
    // what the panel shows.
    static int slopeDegrees(const Point3D& normal);
    // asin(1 - n.y) in degrees, truncated toward zero: the steepness measure the drop rule reads.
    // Below kMaxDropSlope it admits real slopes up to 54.7 degrees.
    static int steepnessAngle(const Point3D& normal);
    // Whether ground of that kind with that share around it keeps a rider on the board: rock
    // bails the rider where more than kMostRockShare of the neighbourhood is rock.
    static bool isRideableGround(std::uint8_t kind, float share);
    // How far (metres) a rider dropped on ground of that normal slides down the fall line from its
    // landing before the player can steer: the flying start's seconds and one to react.
    static float slideReach(const Point3D& normal);
    // Whether the rider dropped over p lands on or slides into rock it bails on: the ground within
    // the landing's spread of p, then slideReach down the fall line with the board's track as
    // wide as the landing spreads. The first such rock in rock.
    static bool rockWhereTheRiderLands(const Point3D& p, Point3D& rock);
    // The helicopter's ceiling for a base camp (-1: no rider configuration).
    static float heliCeiling(int baseCamp);
    // The rating 0..1 for an averaged normal difference and its label.
    static float difficultyRating(float difference, std::string& label);
    // The heading of the helicopter dropping at p (p is put on the ground).
    static float dropHeading(Point3D& p);
    // "Click to challenge '<best>' who did <n> heightmeter ?" with the name made plain.
    static std::string challengeText(const std::string& bestPlayer, float heightDifference);

    // The pick ray through the cursor: origin (one unit ahead of the eye) and unit direction.
    static bool getScreenRay(float x, float y, Point3D& origin, Point3D& direction);
    // The terrain point under the cursor; (0, 0, 0) and false when nothing is hit.
    static bool pickPoint(float x, float y, Point3D& point);

  private:
    int markerVisible_ = 0;
    float markerColour_[3] = {0.0f, 1.0f, 0.0f};
    RefPtr<AbstractEntity> labelEntity_;
    std::unique_ptr<DropZoneLabel> label_;
    Point3D labelPoint_;
    Point3D markerPoint_;
    int riderBase_ = -1;
};
