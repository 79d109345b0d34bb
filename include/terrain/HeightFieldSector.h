#pragma once
// Sectors and material generators. The height-field generator splits the field into sectors,
// each with its own rock, steep-rock and ice generators. A generator decides per vertex whether
// it becomes rock or ice (by slope and two noise masks: select) and then displaces the heights
// of the vertices it claimed (apply), carving rock bands and ledges into the snow. Snow is
// whatever no generator claims. Parameters are read at every call, so tuning changes act on the
// next generation.

#include "utils/Referenced.h"

#include <vector>

class HeightField;

class HeightFieldMaterialGenerator : public Referenced {
  public:
    explicit HeightFieldMaterialGenerator(int priority) : priority_(priority) {}
    // Displaces a claimed vertex; false (nothing changed) when the vertex is not of this
    // generator's kind any more.
    virtual bool apply(HeightField& field, unsigned col, unsigned row) = 0;
    // Claims the vertex (marks its surface kind) and returns true when slope and noise masks
    // accept it. Reads only the vertex's stored normal and writes only its kind.
    virtual bool select(HeightField& field, unsigned col, unsigned row) = 0;
    int priority() const { return priority_; }

  private:
    int priority_;
};

struct RockGeneratorParams {
    float disp = 10.0f;
    float minFactor = 0.8f;
    float minSlope = 0.1f;
    float maxSlope = 0.5f;
    float threshold1 = 0.6f;
    float threshold2 = 0.6f;
    float phase1 = 1.0f;
    float phase2 = 1.0f;
    float heightVarFreq = 0.03f;
    float heightVarMin = 5.0f;
    float heightVarMax = 20.0f;
    float heightVarModFreq = 0.0003f;
    float offsetX = 0.0f;
    float offsetZ = 0.0f;
};

struct IceGeneratorParams {
    float disp = 0.0f;
    float minFactor = 0.8f;
    float minSlope = 0.1f;
    float maxSlope = 0.5f;
    float threshold1 = 0.6f;
    float threshold2 = 0.6f;
    float phase1 = 1.0f;
    float phase2 = 1.0f;
    float heightVariation = 6.0f;
};

// Marks surface kind 1 and raises (or, with a negative disp, lowers) rock by disp plus a slowly
// varying noise term, weighted by the share of rock around the vertex. A displaced vertex that
// comes out nearly level (normal y >= 0.85) turns back into snow. Priority 10.
class HeightFieldRockGenerator : public HeightFieldMaterialGenerator {
  public:
    explicit HeightFieldRockGenerator(const RockGeneratorParams& params = RockGeneratorParams());
    bool apply(HeightField& field, unsigned col, unsigned row) override;
    bool select(HeightField& field, unsigned col, unsigned row) override;
    RockGeneratorParams& params() { return params_; }

  private:
    RockGeneratorParams params_;
};

// Marks surface kind 2 and adds disp (weighted by the squared share of ice around) plus a
// per-vertex jitter. Priority 20.
class HeightFieldIceGenerator : public HeightFieldMaterialGenerator {
  public:
    explicit HeightFieldIceGenerator(const IceGeneratorParams& params = IceGeneratorParams());
    bool apply(HeightField& field, unsigned col, unsigned row) override;
    bool select(HeightField& field, unsigned col, unsigned row) override;
    IceGeneratorParams& params() { return params_; }

  private:
    IceGeneratorParams params_;
};

// An inclusive rectangle of vertices with its generators, kept sorted by priority (higher first,
// equal priorities in insertion order).
class HeightFieldSector : public Referenced {
  public:
    HeightFieldSector(int firstCol, int firstRow, int lastCol, int lastRow);
    // Writes 1 to weight; true when the vertex lies in the rectangle.
    bool contains(int col, int row, float& weight) const;
    void addGenerator(HeightFieldMaterialGenerator* generator);
    // The first generator (in priority order) whose select accepts the vertex, or null; later
    // generators are not asked.
    HeightFieldMaterialGenerator* pickGenerator(HeightField& field, unsigned col, unsigned row) const;
    const std::vector<RefPtr<HeightFieldMaterialGenerator>>& generators() const { return generators_; }

  private:
    int firstCol_, firstRow_, lastCol_, lastRow_;
    std::vector<RefPtr<HeightFieldMaterialGenerator>> generators_;
};
