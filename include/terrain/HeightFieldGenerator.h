#pragma once
// Turns a terrain set into the heights and surface kinds of a height field: fractal contour,
// hydraulic erosion, material selection (rock, steep rock, ice per sector), material
// displacement and filtering; also stamps single detail noises for the editor. No pass draws
// random numbers, and the multi-threaded passes produce exactly what a single sweep would, so the
// same terrain set always gives the same field, whatever the number of cores.
//
// Progress goes to the status callback (not owned; null = silent), on the calling thread only.

#include "debug/Tweaker.h"
#include "terrain/HeightFieldSector.h"

#include <string>
#include <vector>

class HeightField;
class StatusCallback;
struct TerrainStruct;
struct DetailNoiseStruct;

class HeightFieldGenerator {
  public:
    // One tuning value of a sector's generators: registered under group "Gen Sector A-B".
    struct TuningValue {
        std::string group;
        std::string name;
        float* value;
        float min, max, step;
    };

    // Creates the four sectors with their rock, steep-rock and ice generators and their tuning
    // defaults, and registers every parameter with the tuning registry (removed again when the
    // generator is destroyed).
    HeightFieldGenerator();
    virtual ~HeightFieldGenerator() = default;
    HeightFieldGenerator(const HeightFieldGenerator&) = delete;
    HeightFieldGenerator& operator=(const HeightFieldGenerator&) = delete;

    // Contour, erosion, material selection, detail, filter, then HeightField::update. True when
    // every pass succeeds (also when switched off); false, with a flat field, when the set made
    // a height that is not a finite number or more relief than a field holds; false, with a
    // half-made field, when the status callback asked to stop.
    virtual bool generate(HeightField& field, const TerrainStruct& terrain);
    // Adds one detail noise's relief to the field (patches add up) and smooths its window.
    virtual void applyDetailNoise(HeightField& field, const DetailNoiseStruct& noise);

    bool contourPass(HeightField& field, const TerrainStruct& terrain);
    bool erosionPass(HeightField& field, const TerrainStruct& terrain);
    bool filterPass(HeightField& field, const TerrainStruct& terrain);
    bool materialSelectionPass(HeightField& field, const TerrainStruct& terrain);
    bool detailPass(HeightField& field, const TerrainStruct& terrain);
    // Flattens the field (logged, false) when any height is not finite or its relief is above
    // HeightField::kMaxRelief; true otherwise.
    bool keepFinite(HeightField& field, const TerrainStruct& terrain);
    // 3 x 3 box smoothing of [c0, c1) x [r0, r1) (clipped to the field), reading before writing;
    // recomputes the normals of the written vertices.
    void smoothRegion(HeightField& field, int c0, int r0, int c1, int r1);

    // The first sector (in creation order) holding the vertex, or null.
    HeightFieldSector* findSector(int col, int row) const;
    void addSector(HeightFieldSector* sector);
    const std::vector<RefPtr<HeightFieldSector>>& sectors() const { return sectors_; }
    // The material generator the last selection pass chose for the vertex, or null.
    HeightFieldMaterialGenerator* materialAt(unsigned col, unsigned row, unsigned width) const;

    StatusCallback* getStatusCallback() const { return status_; }
    void setStatusCallback(StatusCallback* status) { status_ = status; }

    // Every tuning value of the sectors in registration order (for the tuning registry). The
    // addresses stay valid as long as the generator lives.
    const std::vector<TuningValue>& tuningValues() const { return tuning_; }

  private:
    void statusText(const char* text) const;

    StatusCallback* status_ = nullptr;
    std::vector<RefPtr<HeightFieldSector>> sectors_;
    std::vector<HeightFieldMaterialGenerator*> materials_;
    std::vector<TuningValue> tuning_;
    TweakableOwner tweakables_;
};
