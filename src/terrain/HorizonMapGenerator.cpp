#include "terrain/HorizonMapGenerator.h"

#include "terrain/TerrainThreads.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Block maxima: level 0 is the height grid itself, level k holds the maximum of each
// 2^k x 2^k block (blocks at the far edges are clipped to the grid).
struct MaxPyramid {
    std::vector<std::vector<float>> levels; // levels[0] stays empty; level 0 reads the heights
    std::vector<int> widths, heights;
    const float* base = nullptr;
    int top = 0;

    void build(const float* h, int w, int rows)
    {
        base = h;
        widths = {w};
        heights = {rows};
        levels.assign(1, {});
        while (widths.back() > 1 || heights.back() > 1) {
            const int pw = widths.back(), ph = heights.back();
            const int nw = (pw + 1) / 2, nh = (ph + 1) / 2;
            const float* prev = levels.size() == 1 ? h : levels.back().data();
            std::vector<float> next(std::size_t(nw) * nh);
            qb::terrain::parallelRows(0, nh, [&](int y) {
                const int y0 = 2 * y, y1 = std::min(2 * y + 1, ph - 1);
                for (int x = 0; x < nw; ++x) {
                    const int x0 = 2 * x, x1 = std::min(2 * x + 1, pw - 1);
                    next[std::size_t(y) * nw + x] =
                        std::max(std::max(prev[std::size_t(y0) * pw + x0], prev[std::size_t(y0) * pw + x1]),
                                 std::max(prev[std::size_t(y1) * pw + x0], prev[std::size_t(y1) * pw + x1]));
                }
            });
            levels.push_back(std::move(next));
            widths.push_back(nw);
            heights.push_back(nh);
        }
        top = int(widths.size()) - 1;
    }

    float at(int level, int x, int y) const
    {
        return level == 0 ? base[std::size_t(y) * widths[0] + x] : levels[level][std::size_t(y) * widths[level] + x];
    }
};

// One (sub-)sector: its edge directions and centre direction.
struct Sector {
    double ax, ay; // low edge (cos alpha, sin alpha)
    double bx, by; // high edge (cos beta, sin beta)
    double cu, su; // centre (cos theta, sin theta)

    // Strictly inside the open sector: counter-clockwise of the low edge, clockwise of the high one.
    bool contains(double dx, double dy) const { return ax * dy - ay * dx > 0.0 && dx * by - dy * bx > 0.0; }
    double along(double dx, double dy) const { return dx * cu + dy * su; }
};

Sector makeSector(double alpha, double beta)
{
    const double theta = 0.5 * (alpha + beta);
    return {std::cos(alpha), std::sin(alpha), std::cos(beta), std::sin(beta), std::cos(theta), std::sin(theta)};
}

// Below this pyramid level a block's vertices are tested one by one.
constexpr int kLeafLevel = 1;

// The search for one vertex and one sector. Reused per thread (its stack keeps its capacity).
class HorizonSearch {
public:
    HorizonSearch(const MaxPyramid& pyramid, int w, int h, double cell) : pyr_(pyramid), w_(w), h_(h), cell_(cell) {}

    // Largest slope >= 0 towards the sector from (pc, pr); 0 when no vertex of the sector is at
    // least as high. seedCol/seedRow: a vertex worth trying first (e.g. the neighbour's best),
    // updated to this vertex's best when one is found.
    double run(const Sector& s, int pc, int pr, int& seedCol, int& seedRow)
    {
        pc_ = pc;
        pr_ = pr;
        hp_ = pyr_.base[std::size_t(pr) * w_ + pc];
        best_ = 0.0;
        bestCol_ = -1;
        bestRow_ = -1;
        if (seedCol >= 0 && seedCol < w_ && seedRow >= 0 && seedRow < h_) consider(s, seedCol, seedRow);

        stack_.clear();
        stack_.push_back({pyr_.top, 0, 0});
        while (!stack_.empty()) {
            const Node n = stack_.back();
            stack_.pop_back();
            visit(s, n);
        }
        if (bestCol_ >= 0) {
            seedCol = bestCol_;
            seedRow = bestRow_;
        }
        return best_;
    }

private:
    struct Node {
        int level, x, y;
    };

    void consider(const Sector& s, int qc, int qr)
    {
        const double dx = qc - pc_, dy = qr - pr_;
        if (!s.contains(dx, dy)) return;
        const double t = s.along(dx, dy);
        const double slope = (double(pyr_.base[std::size_t(qr) * w_ + qc]) - double(hp_)) / (cell_ * t);
        if (slope > best_) {
            best_ = slope;
            bestCol_ = qc;
            bestRow_ = qr;
        }
    }

    void visit(const Sector& s, const Node& n)
    {
        const int c0 = n.x << n.level, r0 = n.y << n.level;
        const int c1 = std::min((n.x + 1) << n.level, w_) - 1, r1 = std::min((n.y + 1) << n.level, h_) - 1;
        const double x0 = c0 - pc_, x1 = c1 - pc_, y0 = r0 - pr_, y1 = r1 - pr_;

        // Blocks that cannot meet the sector: every corner on the wrong side of an edge or behind.
        const double aMax = std::max(s.ax * y0, s.ax * y1) + std::max(-s.ay * x0, -s.ay * x1);
        if (aMax <= 0.0) return;
        const double bMax = std::max(x0 * s.by, x1 * s.by) + std::max(-y0 * s.bx, -y1 * s.bx);
        if (bMax <= 0.0) return;
        const double tMax = std::max(x0 * s.cu, x1 * s.cu) + std::max(y0 * s.su, y1 * s.su);
        if (tMax <= 0.0) return;

        const double rise = double(pyr_.at(n.level, n.x, n.y)) - double(hp_);
        if (rise <= 0.0) return;
        // The nearest point of the block along the centre direction bounds every slope in it. The
        // corner is chosen term by term, so the rounded value is also a lower bound of the rounded
        // projection of each vertex inside: the pruning never drops the exact maximum.
        const double tMin = (s.cu >= 0 ? x0 : x1) * s.cu + (s.su >= 0 ? y0 : y1) * s.su;
        if (tMin > 0.0 && rise / (cell_ * tMin) <= best_) return;

        if (n.level <= kLeafLevel) {
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) consider(s, c, r);
            return;
        }
        // Children, the nearest along the centre direction popped first.
        Node kids[4];
        double keys[4];
        int count = 0;
        const int cl = n.level - 1, cw = pyr_.widths[cl], ch = pyr_.heights[cl];
        for (int j = 0; j < 2; ++j) {
            const int cy = 2 * n.y + j;
            if (cy >= ch) break;
            for (int i = 0; i < 2; ++i) {
                const int cx = 2 * n.x + i;
                if (cx >= cw) break;
                kids[count] = {cl, cx, cy};
                keys[count] = ((cx << cl) - pc_) * s.cu + ((cy << cl) - pr_) * s.su;
                ++count;
            }
        }
        // Push the farthest first (a tiny insertion sort, at most four entries).
        for (int i = 1; i < count; ++i)
            for (int k = i; k > 0 && keys[k] > keys[k - 1]; --k) {
                std::swap(keys[k], keys[k - 1]);
                std::swap(kids[k], kids[k - 1]);
            }
        for (int i = 0; i < count; ++i) stack_.push_back(kids[i]);
    }

    const MaxPyramid& pyr_;
    int w_, h_;
    double cell_;
    int pc_ = 0, pr_ = 0;
    float hp_ = 0.0f;
    double best_ = 0.0;
    int bestCol_ = -1, bestRow_ = -1;
    std::vector<Node> stack_;
};

} // namespace

void HorizonMapGenerator::init(int size, int directions, int subSectors)
{
    size_ = size;
    directions_ = std::max(directions, 2);
    subSectors_ = std::max(subSectors, 1);
    layers_.clear();
}

void HorizonMapGenerator::requestLayer(int direction, bool asBytes)
{
    Layer layer;
    layer.direction = direction;
    layer.asBytes = asBytes;
    layers_.push_back(std::move(layer));
}

std::uint8_t HorizonMapGenerator::encodeByte(double slope)
{
    const double a = std::atan(slope);
    if (a < 0.0) return 0;
    return std::uint8_t(std::min(a / (kPi / 2) * 255.0, 255.0));
}

std::uint16_t HorizonMapGenerator::encodeWord(double slope)
{
    const double a = std::clamp(std::atan(slope), 0.0, kPi / 2);
    return std::uint16_t(a / (kPi / 2) * 65535.0);
}

const std::uint8_t* HorizonMapGenerator::byteLayer(int k) const
{
    if (k < 0 || k >= layerCount() || layers_[k].bytes.empty()) return nullptr;
    return layers_[k].bytes.data();
}

const std::uint16_t* HorizonMapGenerator::wordLayer(int k) const
{
    if (k < 0 || k >= layerCount() || layers_[k].words.empty()) return nullptr;
    return layers_[k].words.data();
}

void HorizonMapGenerator::compute(const float* heights, int width, int height, float cellSize)
{
    if (width <= 0 || height <= 0 || layers_.empty()) return;
    const std::size_t n = std::size_t(width) * height;
    MaxPyramid pyramid;
    pyramid.build(heights, width, height);

    for (Layer& layer : layers_) {
        const double sectorWidth = 2.0 * kPi / directions_;
        const double theta = layer.direction * sectorWidth;
        const double alpha = theta - kPi / directions_;
        std::vector<Sector> sectors;
        for (int j = 0; j < subSectors_; ++j) {
            const double a = alpha + j * sectorWidth / subSectors_;
            sectors.push_back(makeSector(a, a + sectorWidth / subSectors_));
        }
        if (layer.asBytes)
            layer.bytes.assign(n, 0);
        else
            layer.words.assign(n, 0);

        qb::terrain::parallelRows(0, height, [&](int row) {
            HorizonSearch search(pyramid, width, height, cellSize);
            std::vector<int> seedCol(sectors.size(), -1), seedRow(sectors.size(), -1);
            for (int col = 0; col < width; ++col) {
                double best = 0.0;
                for (std::size_t j = 0; j < sectors.size(); ++j)
                    best = std::max(best, search.run(sectors[j], col, row, seedCol[j], seedRow[j]));
                const std::size_t i = std::size_t(row) * width + col;
                if (layer.asBytes)
                    layer.bytes[i] = encodeByte(best);
                else
                    layer.words[i] = encodeWord(best);
            }
        });
    }
}
