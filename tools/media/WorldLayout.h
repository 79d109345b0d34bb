#pragma once
// Finds places on the generated mountain for the world packages' assets: flat pads in the valley
// and on shoulders for the bases, crest points with long ways down for the drop zones, rideable
// spots along those ways for the course props, gentle snow for the forests. Every place found is
// taken, so later assets keep out of earlier ones' footprints.

#include "PackageSurvey.h"
#include "ReliefSurvey.h"

#include <functional>
#include <utility>
#include <vector>

class HeightField;

namespace mediagen {

struct DropZone {
    float x = 0, z = 0, height = 0; // the crest vertex
    qb::survey::Descent descent;
    // Where the board is released: a few metres down the way from the crest, where it meets
    // one slope rather than the knife edge between two.
    float releaseX = 0, releaseZ = 0;
};

// The point along a drop zone's way down at a distance from its crest (metres along the ground).
std::pair<float, float> alongDescent(const HeightField& field, const DropZone& zone, float distance);

class WorldLayout {
  public:
    // square: half side of the square about the origin where the player may be dropped (pads and
    // drop zones are searched inside it); 0 takes the whole field.
    explicit WorldLayout(const HeightField& field, float square = 0.0f);

    const HeightField& field() const { return field_; }
    float floor() const { return floor_; }
    float relief() const { return relief_; }
    float ground(float x, float z) const;
    float slope(float x, float z) const;
    bool snow(float x, float z) const;

    // Whether an asset of a row (a forest with its rectangle) would keep out of every taken place.
    bool isFree(const qb::survey::PlacedAsset& a) const;
    void take(const qb::survey::PlacedAsset& a) { taken_.push_back(a); }

    // The nearest point to (x, z), within searchRadius, where a free asset of the row fits and
    // ok holds; moves (x, z) there. False when there is none.
    bool nearestSpot(int row, float& x, float& z, float searchRadius, const std::function<bool(float, float)>& ok,
                     float width = 0, float length = 0) const;

    // The flattest free pad for an asset of the row with heights between lo and hi, at least
    // keepAway metres from every point of avoid and at least inset metres inside the square.
    bool flattestPad(int row, float lo, float hi, const std::vector<std::pair<float, float>>& avoid, float keepAway,
                     float inset, float& x, float& z) const;

    // Crest points at least lowestShare of the relief over the floor whose steepest way down runs at least minLength
    // metres to the valley floor without a hollow deeper than maxPit, and whose release point (offCrest metres down
    // that way) sends an unsteered board on a straight run that ends in the valley or where the ground still falls
    // away, and whose fall lines (from the crest and from the release point) fall far and steeply before they
    // flatten, so that the board leaves the crest well behind; highest first, at least spacing metres apart. Crest and
    // release point lie at least inset metres inside the square.
    std::vector<DropZone> dropZones(int count, float minLength, float maxPit, float spacing, float offCrest,
                                    float lowestShare, float inset = 0.0f) const;

    // Snow worth a newcomer's first ride, on a grid of 8 m inside the square: lower than ceiling,
    // its real slope between lo and hi degrees, its straight fall line falling at least minFall
    // metres before it flattens.
    std::vector<std::pair<float, float>> firstRideSnow(float ceiling, float lo, float hi, float minFall) const;

    // How many of the spots a scout sees from eyeHeight metres over (x, z), looking along the
    // heading (ux, uz): between nearReach and farReach metres away, within halfAngle degrees of the
    // heading and not hidden by the ground between. meanDistance, when given, takes their mean
    // distance from (x, z) (0 when none is seen).
    int spotsInView(const std::vector<std::pair<float, float>>& spots, float x, float z, float eyeHeight, float ux,
                    float uz, float halfAngle, float nearReach, float farReach, float* meanDistance = nullptr) const;

  private:
    // Whether (x, z) lies at least inset metres inside the square.
    bool inside(float x, float z, float inset) const;

    const HeightField& field_;
    float square_ = 0;
    float floor_ = 0, relief_ = 0;
    std::vector<qb::survey::PlacedAsset> taken_;
};

} // namespace mediagen
