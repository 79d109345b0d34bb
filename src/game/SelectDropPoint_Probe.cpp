// The marker entity as the scout's probe, and the texts the scout builds from a picked point.
#include "game/ScoutInput.h"
#include "game/SelectDropPoint.h"
#include "worldentities/SelectpointEntity.h"

namespace {

// Lets the scout judge points through the DropPointProbe interface while a SelectpointEntity does
// the work. It holds a reference and owns nothing, so the marker has to outlive it.
class MarkerProbe : public DropPointProbe {
  public:
    explicit MarkerProbe(SelectpointEntity& marker) : marker_(marker) {}

    DropPointPick pick(float x, float y) override
    {
        // The questions are put for the same position one by one, and the answers are gathered so
        // that the scout can decide from one value.
        DropPointPick p;
        p.hit = marker_.getDropPointInfo(x, y, p.point, p.slope, p.heading);
        p.zone = SelectpointEntity::classifyPickDistance(x, y);
        p.slopeDroppable = SelectpointEntity::checkDropSlope(x, y);
        // A miss is not called rocky: there is no ground to judge, and callers test hit for that
        // case.
        p.rocky = p.hit && !SelectpointEntity::checkDropGround(x, y);
        p.onHeli = marker_.isCursorOnHeli(x, y);
        p.difficulty = marker_.rateDropDifficulty(x, y, p.label);
        p.inside = SelectpointEntity::checkDropImpact(x, y);
        p.belowCeiling = marker_.checkHeliMaxHeight(x, y);
        // Asked for its side effect on the helicopter's door figure only.
        SelectpointEntity::checkHeliDropArea(x, y);
        // The lookup insists on these outputs, but only the challenge's text is kept. This heading
        // is the course's and must not overwrite p.heading.
        std::string course;
        Point3D buoy;
        float heading = 0.0f;
        p.challenge = marker_.findChallengeAt(x, y, course, p.challengeText, buoy, heading) != 0;
        return p;
    }
    void showMarker(const Point3D& at, float r, float g, float b) override
    {
        marker_.setMarkerPoint(at);
        marker_.setMarkerColour(r, g, b);
        marker_.setMarkerVisible(true);
    }
    void hideMarker() override { marker_.setMarkerVisible(false); }
    void showTargetLabel(const Point3D& at) override { marker_.showTargetLabel(at.x, at.y, at.z); }
    void hideTargetLabel() override { marker_.updateTargetLabel(); }
    void postChallenge(float x, float y) override { marker_.postChallengeSelection(x, y); }

  private:
    SelectpointEntity& marker_;
};

} // namespace

// The caller owns the returned probe but not the marker behind it, and must drop the probe before
// the marker.
std::unique_ptr<DropPointProbe> makeMarkerProbe(SelectpointEntity& marker)
{
    return std::make_unique<MarkerProbe>(marker);
}

// The height is cut, not rounded: 1234.9 reads "1234 meter".
std::string dropHeightText(const Point3D& point, float slope)
{
    return std::to_string(static_cast<int>(point.y)) + " meter / " + floatToString(slope) + " degrees";
}

// Each coordinate is cut towards zero: (-12.7, 845.9, 300.2) gives "GPS -12/845/300 ", with a
// space at the end.
std::string gpsText(const Point3D& point)
{
    return "GPS " + std::to_string(static_cast<int>(point.x)) + "/" + std::to_string(static_cast<int>(point.y)) + "/" +
           std::to_string(static_cast<int>(point.z)) + " ";
}
