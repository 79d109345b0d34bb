/*
 * Fills a height field with mountains in a fixed chain of passes over one shared grid: fractal
 * contour, droplet erosion, material choice, material relief, smoothing and a last check that
 * flattens unusable results. The constructor sets up four sectors, each with steep rock, rock and
 * ice generators whose parameters are also exposed for tuning. Material choice fills a per-vertex
 * table of generators that the relief pass then reads, so the two must run in that order on the
 * same field. A status callback, if set, gets texts and percentages and can stop the run between
 * passes.
 */
#include "terrain/HeightFieldGenerator.h"

#include "data/TerrainStruct.h"
#include "services/StatusCallback.h"
#include "terrain/DropletErosion.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFunctions.h"
#include "terrain/TerrainThreads.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Tuning defaults of the four sectors, in the order 1-1, 1-2, 2-1, 2-2.
struct SectorDefaults {
    // Each table row is filled by position: 6 rock values, 8 steep rock values and 5 ice values.
    // Moving a member without moving its column puts numbers into the wrong parameter and still
    // compiles.
    float rockDisp, rockMinSlope, rockMaxSlope, rockThreshold1, rockThreshold2, rockHeightVarFreq;
    float steepDisp, steepMinFactor, steepMinSlope, steepMaxSlope, steepHeightVarFreq, steepHeightVarModFreq,
        steepHeightVarMin, steepHeightVarMax;
    float iceMinSlope, icePhase1, iceThreshold1, icePhase2, iceThreshold2;
};
const SectorDefaults kSectorDefaults[4] = {
    {10, 0.05f, 0.25f, 0.5f, 0.5f, 0.001f, -20, 0, 0.5f, 0.95f, 0, 0, 0, 0, 0.3f, 0.63f, 0, 1, 0},
    {15, 0.03f, 0.35f, 0.55f, 0.55f, 0, -20, 0, 0.43f, 1, 0, 0, 0, 0, 0.3f, 0.7f, 1, 0.5f, 1},
    {30, 0.03f, 0.35f, 0.65f, 0.7f, 0, 10, 0.8f, 0.43f, 1, 0, 0, 0, 0, 0.3f, 0.1f, 0.8f, 0.9f, 0.6f},
    {12, 0.05f, 0.25f, 0.55f, 0.6f, 0.001f, -10, 0.8f, 0.43f, 1, 0.1f, 0.2f, 2, 4, 0.2f, 1, 0.6f, 1, 0.6f},
};

// Progress of a row sweep: (r * 100) / (rows - 1) after row r. Rows finish out of order on
// several threads, so every value is sent once, in rising order, as soon as enough rows are done:
// the callback sees the same sequence as with a single thread.
class RowProgress {
  public:
    // A negative divisor means rows - 1. The filter sweep starts at row 2, so it passes offset 2
    // and its own divisor to count in real row numbers.
    RowProgress(StatusCallback* status, int rows, int offset = 0, int divisor = -1)
        : status_(status), rows_(rows), offset_(offset), divisor_(divisor < 0 ? rows - 1 : divisor)
    {
    }
    // Returns the newly reached values through report().
    template <class Report> void rowsDone(int done, Report report)
    {
        // With 5 rows the divisor is 4: done = 1 gives 0, done = 3 gives 50 and done = 5 gives
        // 100. A single row has divisor 0 and goes straight to 100.
        const int p = divisor_ <= 0 ? 100 : std::min(100, ((done - 1 + offset_) * 100) / divisor_);
        while (last_ < p)
            report(++last_);
    }
    void operator()(int done)
    {
        rowsDone(done, [this](int p) {
            if (status_)
                status_->setProgress(p);
        });
    }

  private:
    StatusCallback* status_;
    int rows_, offset_, divisor_;
    // Starts below 0 so that 0 itself is reported. It is not locked, so calls on one object must
    // not overlap, and the sweeps refer to the object instead of copying it so that one count is
    // kept.
    int last_ = -1;
};

} // namespace

HeightFieldGenerator::HeightFieldGenerator()
{
    int index = 0;
    for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j, ++index) {
            const SectorDefaults& d = kSectorDefaults[index];
            char group[32];
            std::snprintf(group, sizeof group, "Gen Sector %d-%d", i, j);
            HeightFieldSector* sector =
                new HeightFieldSector(i == 1 ? 0 : 1025, j == 1 ? 0 : 1025, i == 1 ? 1025 : 2049, j == 1 ? 1025 : 2049);

            RockGeneratorParams rock;
            rock.disp = d.rockDisp;
            rock.minFactor = 0.6f;
            rock.minSlope = d.rockMinSlope;
            rock.maxSlope = d.rockMaxSlope;
            rock.phase1 = 0.6f;
            rock.threshold1 = d.rockThreshold1;
            rock.phase2 = 1.0f;
            rock.threshold2 = d.rockThreshold2;
            rock.heightVarFreq = d.rockHeightVarFreq;
            rock.heightVarModFreq = 0;
            rock.heightVarMin = 0;
            rock.heightVarMax = 0;
            rock.offsetX = 0;
            rock.offsetZ = 0;
            RockGeneratorParams steep;
            steep.disp = d.steepDisp;
            steep.minFactor = d.steepMinFactor;
            steep.minSlope = d.steepMinSlope;
            steep.maxSlope = d.steepMaxSlope;
            steep.phase1 = 0.7f;
            steep.threshold1 = 1.0f;
            steep.phase2 = 0.3f;
            steep.threshold2 = 1.0f;
            steep.heightVarFreq = d.steepHeightVarFreq;
            steep.heightVarModFreq = d.steepHeightVarModFreq;
            steep.heightVarMin = d.steepHeightVarMin;
            steep.heightVarMax = d.steepHeightVarMax;
            IceGeneratorParams ice;
            ice.disp = 0;
            ice.heightVariation = 0;
            ice.minFactor = 0;
            ice.minSlope = d.iceMinSlope;
            ice.maxSlope = 0.5f;
            ice.phase1 = d.icePhase1;
            ice.threshold1 = d.iceThreshold1;
            ice.phase2 = d.icePhase2;
            ice.threshold2 = d.iceThreshold2;

            HeightFieldRockGenerator* rockGen = new HeightFieldRockGenerator(rock);
            HeightFieldRockGenerator* steepGen = new HeightFieldRockGenerator(steep);
            HeightFieldIceGenerator* iceGen = new HeightFieldIceGenerator(ice);

            // The tuning entries must point into the generators' own parameters, not into the
            // local rock, steep and ice, which end with this loop round. The sectors keep the
            // generators alive, so dropping a sector would leave dangling pointers in tuning_ and
            // tweakables_.
            RockGeneratorParams& r = rockGen->params();
            RockGeneratorParams& s = steepGen->params();
            IceGeneratorParams& c = iceGen->params();
            const TuningValue values[] = {
                {group, "rock disp", &r.disp, -1000, 10000, 1},
                {group, "rock min factor", &r.minFactor, 0, 1, 0.01f},
                {group, "rock min slope", &r.minSlope, 0, 1, 0.01f},
                {group, "rock max slope", &r.maxSlope, 0, 1, 0.01f},
                {group, "rock phase 1", &r.phase1, 0, 1, 0.01f},
                {group, "rock threshold 1", &r.threshold1, 0, 1, 0.01f},
                {group, "rock phase 2", &r.phase2, 0, 1, 0.01f},
                {group, "rock threshold 2", &r.threshold2, 0, 1, 0.01f},
                {group, "rock height var freq", &r.heightVarFreq, 0, 1, 0.001f},
                {group, "rock height var mod freq", &r.heightVarModFreq, 0, 1, 0.0001f},
                {group, "rock height var min", &r.heightVarMin, -50, 50, 0.1f},
                {group, "rock height var max", &r.heightVarMax, -50, 50, 0.1f},
                {group, "rock offset x", &r.offsetX, -500, 500, 0.1f},
                {group, "rock offset z", &r.offsetZ, -500, 500, 0.1f},
                {group, "steep rock disp", &s.disp, -100, 10000, 1},
                {group, "steep rock min factor", &s.minFactor, 0, 1, 0.01f},
                {group, "steep rock min slope", &s.minSlope, 0, 1, 0.01f},
                {group, "steep rock max slope", &s.maxSlope, 0, 1, 0.01f},
                {group, "steep rock phase 1", &s.phase1, 0, 1, 0.01f},
                {group, "steep rock threshold 1", &s.threshold1, 0, 1, 0.01f},
                {group, "steep rock phase 2", &s.phase2, 0, 1, 0.01f},
                {group, "steep rock threshold 2", &s.threshold2, 0, 1, 0.01f},
                {group, "steep rock height var freq", &s.heightVarFreq, 0, 1, 0.001f},
                {group, "steep rock height var mod freq", &s.heightVarModFreq, 0, 1, 0.00001f},
                {group, "steep rock height var min", &s.heightVarMin, -50, 50, 0.1f},
                {group, "steep rock height var max", &s.heightVarMax, -50, 50, 0.1f},
                {group, "ice disp", &c.disp, 0, 10000, 1},
                {group, "ice height variation", &c.heightVariation, 0, 100, 0.5f},
                {group, "ice min factor", &c.minFactor, 0, 1, 0.01f},
                {group, "ice min slope", &c.minSlope, 0, 1, 0.01f},
                {group, "ice max slope", &c.maxSlope, 0, 1, 0.01f},
                {group, "ice phase 1", &c.phase1, 0, 1, 0.01f},
                {group, "ice threshold 1", &c.threshold1, 0, 1, 0.01f},
                {group, "ice phase 2", &c.phase2, 0, 1, 0.01f},
                {group, "ice threshold 2", &c.threshold2, 0, 1, 0.01f},
            };
            tuning_.insert(tuning_.end(), std::begin(values), std::end(values));
            for (const TuningValue& v : values)
                tweakables_.add(v.name, v.value, v.min, v.max, v.step, v.group);

            // Order counts for equal priorities: steep rock goes in before rock and so is tried
            // first. Ice has the higher priority and moves to the front although it is added last.
            sector->addGenerator(steepGen);
            sector->addGenerator(rockGen);
            sector->addGenerator(iceGen);
            addSector(sector);
        }
    }
}

void HeightFieldGenerator::statusText(const char* text) const
{
    if (status_)
        status_->setStatusText(text);
}

void HeightFieldGenerator::addSector(HeightFieldSector* sector)
{
    sectors_.push_back(RefPtr<HeightFieldSector>(sector));
}

// A vertex outside the sectors, such as column 2050, gives null and stays without a material. The
// weight that contains() fills in plays no part in the choice.
HeightFieldSector* HeightFieldGenerator::findSector(int col, int row) const
{
    float weight = 0.0f;
    for (const RefPtr<HeightFieldSector>& s : sectors_)
        if (s->contains(col, row, weight))
            return s.get();
    return nullptr;
}

HeightFieldMaterialGenerator* HeightFieldGenerator::materialAt(unsigned col, unsigned row, unsigned width) const
{
    // Only the combined index is checked: col must be below width, and width must be that of the
    // field the table was built for, or the lookup lands on another vertex. With width 2049,
    // column 3 of row 2 is entry 4101. Before the first run the table is empty and the result is
    // null.
    const std::size_t i = std::size_t(row) * width + col;
    return i < materials_.size() ? materials_[i] : nullptr;
}

bool HeightFieldGenerator::generate(HeightField& field, const TerrainStruct& terrain)
{
    using Pass = bool (HeightFieldGenerator::*)(HeightField&, const TerrainStruct&);
    // The numbers in the status texts are labels, not the run order: erosion is #3 but runs before
    // detail, #2. keepFinite has to come last so that it also sees what filterPass wrote.
    const Pass passes[] = {&HeightFieldGenerator::contourPass,
                           &HeightFieldGenerator::erosionPass,
                           &HeightFieldGenerator::materialSelectionPass,
                           &HeightFieldGenerator::detailPass,
                           &HeightFieldGenerator::filterPass,
                           &HeightFieldGenerator::keepFinite};
    bool ok = true;
    for (Pass pass : passes) {
        // A stopped load keeps nothing of this field, so the remaining passes are skipped.
        if (status_ && status_->stopRequested())
            return false;
        // The pass is called before ok is tested, so an earlier failure does not skip later
        // passes. Of these passes only keepFinite can return false.
        ok = (this->*pass)(field, terrain) && ok;
    }
    // The passes write heights directly, so the normals are stale until this call. A stopped run
    // returns without it.
    field.update();
    return ok;
}

bool HeightFieldGenerator::keepFinite(HeightField& field, const TerrainStruct& terrain)
{
    // Extreme but finite values (a height scale of 1e30) still overflow to infinity, and the
    // physics ground refuses a field with such heights: such a set gets a flat field. So does a
    // set whose relief is more than a field may hold, which its cache would be refused for.
    float* heights = field.heights();
    const std::size_t n = std::size_t(field.getWidth()) * field.getHeight();
    if (std::all_of(heights, heights + n, [](float h) { return std::isfinite(h); })) {
        const auto [lo, hi] = std::minmax_element(heights, heights + n);
        // An empty field passes all_of, and lo and hi then point at the end, so n == 0 has to be
        // tested before they are read. Subtracting in double keeps a span such as -3e38 to 3e38
        // from overflowing float.
        if (n == 0 || double(*hi) - double(*lo) <= double(HeightField::kMaxRelief))
            return true;
        logMessage(LOG_ERROR,
                   "Terrain set %s gives a relief of %g m, more than the %g m a terrain holds; the terrain "
                   "is flat instead",
                   terrain.terrain_name.c_str(), double(*hi) - double(*lo), double(HeightField::kMaxRelief));
        std::fill(heights, heights + n, 0.0f);
        return false;
    }
    logMessage(LOG_ERROR, "Terrain set %s gives heights that are not finite numbers; the terrain is flat instead",
               terrain.terrain_name.c_str());
    std::fill(heights, heights + n, 0.0f);
    return false;
}

bool HeightFieldGenerator::contourPass(HeightField& field, const TerrainStruct& terrain)
{
    const FractalStruct& f = terrain.fractal;
    if (!f.enabled)
        return true;
    statusText("Generating mountain pass #1: contour");
    MultifractalMountainHeightFunction mountain(
        new RidgedMultiFractalFunction(0, f.H, f.lacunarity, f.octaves, f.offset, f.threshold, f.gain, f.fractal_scale),
        nullptr, f.terrain_scale, f.height_scale, f.heightfield_fade_start, f.heightfield_fade_end,
        f.heightfield_raise_start, f.heightfield_raise_end, f.heightfield_raise_factor, f.offset_x, f.offset_y,
        f.offset_z);
    logOutput(LOG_PROGRESS, "generating mountain pass#1: contour\n");
    std::fflush(stdout);

    const int w = int(field.getWidth()), h = int(field.getHeight());
    // Grid positions become world positions centred on the field, 2 units apart: with 2049 columns
    // halfW is 1024, so columns 0, 1024 and 2048 sample at -2048, 0 and 2048. applyDetailNoise
    // uses the same mapping, so the two must change together.
    const int halfW = (w - 1) / 2, halfH = (h - 1) / 2;
    float* heights = field.heights();
    RowProgress progress(status_, h);
    // Each call writes only its own row, but mountain is shared by the threads, so sample() must
    // not change state.
    qb::terrain::parallelRows(
        0, h,
        [&](int r) {
            const float z = float(2 * (r - halfH));
            float* line = heights + std::size_t(r) * w;
            for (int c = 0; c < w; ++c)
                line[c] = mountain.sample(float(2 * (c - halfW)), z);
        },
        std::ref(progress));

    logOutput(LOG_PROGRESS, "generating mountain pass#1: contour done\n");
    std::fflush(stdout);
    return true;
}

bool HeightFieldGenerator::erosionPass(HeightField& field, const TerrainStruct& terrain)
{
    const ErosionStruct& e = terrain.erosion;
    // Leaving here also skips computeNormals, which loses nothing: materialSelectionPass updates
    // the field before it reads a normal.
    if (!e.enabled)
        return true;
    statusText("Generating mountain pass #3: erosion");
    field.computeNormals(); // the droplets steer by the normals
    DropletErosion erosion(e.sediment_saturation, e.soil_transport, e.erosion_path_length, e.num_passes, status_);
    erosion.run(field);
    return true;
}

bool HeightFieldGenerator::materialSelectionPass(HeightField& field, const TerrainStruct&)
{
    field.update(); // normals must match the eroded heights
    const unsigned w = field.getWidth(), h = field.getHeight();
    // The table gets its full size before the threads start, so they only overwrite separate
    // elements and nothing is reallocated. This also clears the choices of an earlier run.
    materials_.assign(std::size_t(w) * h, nullptr);
    // Selection reads only the vertex's own normal and writes only its own kind and table entry.
    qb::terrain::parallelRows(0, int(h), [&](int r) {
        for (unsigned c = 0; c < w; ++c) {
            // Kind 0 is the ground state: a vertex that no generator accepts keeps it, along with
            // a null table entry.
            field.setSurfaceType(c, unsigned(r), 0);
            if (HeightFieldSector* sector = findSector(int(c), r))
                materials_[std::size_t(r) * w + c] = sector->pickGenerator(field, c, unsigned(r));
        }
    });
    return true;
}

bool HeightFieldGenerator::detailPass(HeightField& field, const TerrainStruct&)
{
    statusText("Generating mountain pass #2: detail");
    const unsigned w = field.getWidth(), h = field.getHeight();
    // Without a table that fits this field no vertex is displaced, yet the sweep still runs and
    // reports its progress.
    const bool haveTable = materials_.size() == std::size_t(w) * h;
    RowProgress progress(status_, int(h));
    // A vertex's displacement reads its neighbours' heights (normal) and kinds (5 x 5 share), as
    // a row-by-row sweep leaves them: the wavefront keeps every row two columns behind the row
    // before it, which gives exactly that.
    qb::terrain::wavefrontRows(
        int(h), int(w), 2,
        [&](int r, int c0, int c1) {
            if (!haveTable)
                return;
            for (int c = c0; c < c1; ++c)
                if (HeightFieldMaterialGenerator* g = materials_[std::size_t(r) * w + unsigned(c)])
                    g->apply(field, unsigned(c), unsigned(r));
        },
        [&](int rowsDone) {
            progress.rowsDone(rowsDone, [&](int p) {
                if (status_)
                    status_->setProgress(p);
                logOutput(LOG_PROGRESS, "generating material geometry: %d\n", p);
            });
        });
    std::fflush(stdout);
    return true;
}

bool HeightFieldGenerator::filterPass(HeightField& field, const TerrainStruct& terrain)
{
    if (!terrain.filter.enabled)
        return true;
    statusText("Generating mountain pass #4: filtering");
    const int w = int(field.getWidth()), h = int(field.getHeight());
    float* heights = field.heights();
    // Fields of 4 or fewer rows or columns have no inner vertices to filter. Returning also keeps
    // the divisor h - 3 below at 2 or more.
    if (h - 4 <= 0 || w - 4 <= 0)
        return true;
    // Neighbours are read from this copy, so the result does not depend on which row or thread
    // finishes first.
    const std::vector<float> copy(heights, heights + std::size_t(w) * h);
    // Rows 2 .. h - 3, reported as (100 * r) / (h - 3).
    RowProgress progress(status_, h - 4, 2, h - 3);
    qb::terrain::parallelRows(
        2, h - 2,
        [&](int r) {
            for (int c = 2; c < w - 2; ++c) {
                const float height = heights[std::size_t(r) * w + c];
                // Low ground is smoothed over a wide window, high ground hardly at all: height 0
                // gives rho 2 and 16 samples, 300 gives rho 1.6 and 9 samples, 1200 gives rho 0.4
                // and just the vertex itself.
                const float t = std::min(height / 1500.0f, 1.0f);
                const float rho = 2.0f * (1.0f - t);
                // Heights of 1500 or more stay as they are. A NaN height also fails this test and
                // is left for keepFinite to find.
                if (!(rho > 0.0f))
                    continue;
                // Offsets k0 <= d < rho: -2..1 for rho = 2, -1..1 for 1 < rho < 2, the vertex
                // alone for rho <= 1.
                const int k0 = int(-rho);
                float sum = 0.0f;
                int count = 0;
                for (int dr = k0; float(dr) < rho; ++dr) {
                    // For rho up to 2 the window stays inside the grid. Below zero it grows:
                    // height -750 gives rho 3 and offsets -3..2, which from row 2 would reach row
                    // -1 without the clamp. A border sample counts once for every offset clamped
                    // to it.
                    const float* line = copy.data() + std::size_t(std::clamp(r + dr, 0, h - 1)) * w;
                    for (int dc = k0; float(dc) < rho; ++dc) {
                        sum += line[std::clamp(c + dc, 0, w - 1)];
                        ++count;
                    }
                }
                heights[std::size_t(r) * w + c] = sum / float(count);
            }
        },
        std::ref(progress));
    return true;
}
