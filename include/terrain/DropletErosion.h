#pragma once
// Hydraulic erosion: droplets released at noise-chosen vertices run downhill for a bounded number
// of steps, take material away where the averaged ground is flat enough, carry it and drop it in
// pits and on level spots, and smooth the heights around every step. Deterministic: the starts
// come from improved noise, the droplets run in a fixed order and later droplets see the changes
// of earlier ones.
//
// The two block means (averageHeight, averageNormal) sum 16 samples but divide by 25. Stored
// terrain sets were tuned against these means (a level block's normal mean has y = 0.64), so the
// divisor stays.

#include "utils/Math3D.h"

#include <vector>

class HeightField;
class StatusCallback;

class DropletErosion {
  public:
    DropletErosion() = default;
    DropletErosion(float saturation, float soilTransit, int maxPathLength, int passes, StatusCallback* status)
        : saturation_(saturation), soilTransit_(soilTransit), maxPathLength_(maxPathLength), passes_(passes),
          status_(status)
    {
    }

    // Writes the parameter lines and runs the hole passes on the field; returns the number of
    // passes (0 when there are none).
    int run(HeightField& field);

    // Single steps, public for the editor and tests; they act on the field given to run() or
    // setField().
    void setField(HeightField& field) { field_ = &field; }
    void flowDroplet(int col, int row);
    // Mean of the clamped 5 x 5 block around the vertex, stored with its normal recomputed.
    void smoothVertex(int col, int row);
    // Sum of the 16 heights at col-2..col+1, row-2..row+1 (clamped), divided by 25.
    float averageHeight(int col, int row) const;
    // Component sums of the stored normals over the same block, divided by 25 (not renormalised).
    Point3D averageNormal(int col, int row) const;
    // True when the droplet stands in a local low: its own averageHeight is no higher than the
    // averages at the 16 block positions col-2..col+1, row-2..row+1 around it.
    bool isPit(int col, int row) const;

    // Vertices where pass p releases a droplet, in release order (column, row pairs flattened).
    static void seeds(int width, int height, int pass, std::vector<int>& out);

  private:
    HeightField* field_ = nullptr;
    float saturation_ = 2.8f;
    float soilTransit_ = 5.0f;
    int maxPathLength_ = 100;
    int passes_ = 10;
    StatusCallback* status_ = nullptr;
};
