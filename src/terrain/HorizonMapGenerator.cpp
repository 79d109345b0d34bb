#include "terrain/HorizonMapGenerator.h"

#include "platform/Platform.h"
#include "terrain/TerrainThreads.h"
#include "utils/Assert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

// How the sweep works. For one sector with edges alpha and beta, q lies strictly inside the
// sector seen from p exactly when q is counter-clockwise of the alpha edge and clockwise of the
// beta edge through p, i.e. when
//     (q - p) . nAlpha < 0   and   (q - p) . nBeta > 0
// with nX = (sin X, -cos X). Ordering all vertices by their projection on nBeta ("rank") and,
// separately, on nAlpha ("sweep order"), q is in W(p) iff rank(q) > rank(p) and q comes before p
// in sweep order: a two-dimensional dominance problem.
//
// A bottom-up merge sort over the rank order solves it: at each tree node the left half holds
// lower ranks than the right half, so merging the two halves by sweep order and, on the way,
// inserting right-half vertices into an upper convex hull of (t, height) and asking that hull
// for the steepest tangent from each left-half vertex visits every pair (p, q in W(p)) exactly
// once (at their lowest common node). t is the projection on the centre direction; every hull
// vertex lies ahead of the querying vertex, so the tangent is found by bisection. This is the
// classic sweep with a segment tree of hulls, reorganised so that the nodes of one tree level are
// independent and run on all cores: O(N log^2 N) work, no dependence on the terrain's shape.
//
// Only slopes above 0 change the encoded result (a horizon below the horizontal encodes as 0), so
// queries whose height tops the hull are skipped. The slope of the chosen hull vertex (and its two
// hull neighbours, against rounding in the bisection) is evaluated from the integer offset exactly
// as the definition states it, so the result equals a vertex-by-vertex check.
//
// Each vertex carries its best code so far through the levels instead of a slope in a per-vertex
// array: the encodings only ever truncate a monotone function of the slope, so the code of the
// largest slope is the largest code, and a slope below the start of the next code cannot raise it.
// Looking the running maximum and the hull vertex's height up by grid index missed the cache on
// most queries; the hull keeps the height it was given, the same float the grid holds.

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Item {
    std::uint16_t c, r;
    float h;
    std::uint32_t sweep; // position in sweep order
    std::uint32_t key;   // the radix sort's digits; during the sweep, the vertex's best code so far
};

// The codes of a layer's encoding and, for each, the smallest slope that reaches it. Both
// encodings are non-decreasing in the slope, so the code of a slope is the last start at or below
// it: a search in a table instead of an arctangent for every slope that raises a vertex's code.
class Encoding {
  public:
    explicit Encoding(bool asBytes) : asBytes_(asBytes)
    {
        const int top = asBytes ? 255 : 65535;
        starts_.resize(std::size_t(top) + 2);
        starts_[0] = -HUGE_VAL;
        for (int k = 1; k <= top; ++k)
            starts_[std::size_t(k)] = firstSlopeWithCode(std::uint32_t(k));
        starts_[std::size_t(top) + 1] = HUGE_VAL;
    }
    // The code of max(slope, any slope that gave code).
    std::uint32_t raise(std::uint32_t code, double slope) const
    {
        if (!(slope >= starts_[code + 1]))
            return code;
        // The last start at or below the slope, by a bisection written without branches (the
        // codes rise by unpredictable steps); a linear walk up from the old code was no faster.
        const double* base = starts_.data();
        for (std::size_t len = starts_.size(); len > 1;) {
            const std::size_t half = len / 2;
            base = base[half] <= slope ? base + half : base;
            len -= half;
        }
        return std::uint32_t(base - starts_.data());
    }

  private:
    std::uint32_t encode(double slope) const
    {
        return asBytes_ ? HorizonMapGenerator::encodeByte(slope) : HorizonMapGenerator::encodeWord(slope);
    }
    // Bisection over the positive doubles (their bit patterns are in the same order as their
    // values), from a bracket around tan(code's angle); the whole range when rounding puts the
    // start outside it.
    double firstSlopeWithCode(std::uint32_t code) const
    {
        const double guess = std::tan(double(code) / (asBytes_ ? 255.0 : 65535.0) * (kPi / 2));
        double lo = guess * (1.0 - 1e-9), hi = guess * (1.0 + 1e-9);
        if (!(encode(lo) < code && encode(hi) >= code)) {
            lo = 0.0;
            hi = DBL_MAX;
        }
        std::uint64_t below, atOrAbove;
        std::memcpy(&below, &lo, sizeof lo);
        std::memcpy(&atOrAbove, &hi, sizeof hi);
        while (atOrAbove - below > 1) {
            const std::uint64_t mid = below + (atOrAbove - below) / 2;
            double m;
            std::memcpy(&m, &mid, sizeof m);
            (encode(m) >= code ? atOrAbove : below) = mid;
        }
        double start;
        std::memcpy(&start, &atOrAbove, sizeof start);
        return start;
    }

    bool asBytes_;
    std::vector<double> starts_;
};

// Storage for millions of items that is not cleared first (every item is written before it is
// read): clearing two such arrays cost as much as a tree level of the sweep. They come in huge
// pages where the system has them, which cuts the page faults of their first pass by hundreds
// (a small gain here: FIXME: measured only on a busy machine, within its noise).
class ItemBuffer {
  public:
    ItemBuffer() = default;
    ItemBuffer(const ItemBuffer&) = delete;
    ItemBuffer& operator=(const ItemBuffer&) = delete;
    ~ItemBuffer() { releaseLargeBlock(data_, capacity_ * sizeof(Item)); }

    std::size_t size() const { return size_; }
    void resize(std::size_t n)
    {
        if (n > capacity_) {
            releaseLargeBlock(data_, capacity_ * sizeof(Item));
            data_ = static_cast<Item*>(allocateLargeBlock(n * sizeof(Item)));
            QB_ASSERT(data_ && "horizon sweep buffer");
            capacity_ = n;
        }
        size_ = n;
    }
    Item& operator[](std::size_t i) { return data_[i]; }
    const Item& operator[](std::size_t i) const { return data_[i]; }
    Item* begin() { return data_; }
    Item* end() { return data_ + size_; }
    void swap(ItemBuffer& o)
    {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
    }

  private:
    Item* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

struct Geometry {
    double rankX, rankY, rankTieX, rankTieY;     // nBeta and eBeta
    double sweepX, sweepY, sweepTieX, sweepTieY; // nAlpha and -eAlpha
    double cu, su;                               // centre direction

    double rankKey(const Item& a) const { return a.c * rankX + a.r * rankY; }
    double sweepKey(const Item& a) const { return a.c * sweepX + a.r * sweepY; }
    double along(const Item& a) const { return a.c * cu + a.r * su; }

    bool rankLess(const Item& a, const Item& b) const
    {
        const double ka = rankKey(a), kb = rankKey(b);
        if (ka != kb)
            return ka < kb;
        const double ta = a.c * rankTieX + a.r * rankTieY, tb = b.c * rankTieX + b.r * rankTieY;
        if (ta != tb)
            return ta < tb;
        return a.r != b.r ? a.r < b.r : a.c < b.c;
    }
    bool sweepLess(const Item& a, const Item& b) const
    {
        const double ka = sweepKey(a), kb = sweepKey(b);
        if (ka != kb)
            return ka < kb;
        const double ta = a.c * sweepTieX + a.r * sweepTieY, tb = b.c * sweepTieX + b.r * sweepTieY;
        if (ta != tb)
            return ta < tb;
        return a.r != b.r ? a.r < b.r : a.c < b.c;
    }
};

Geometry makeGeometry(double alpha, double beta, double centre)
{
    Geometry g;
    g.rankX = std::sin(beta);
    g.rankY = -std::cos(beta);
    g.rankTieX = std::cos(beta);
    g.rankTieY = std::sin(beta);
    g.sweepX = std::sin(alpha);
    g.sweepY = -std::cos(alpha);
    g.sweepTieX = -std::cos(alpha);
    g.sweepTieY = -std::sin(alpha);
    g.cu = std::cos(centre);
    g.su = std::sin(centre);
    return g;
}

// Sorts by a total order whose leading key is key(item). The key is mapped monotonically (rounding
// included) onto 32-bit integers and the items are radix-sorted on them in three passes of 11 bits;
// runs of equal integers are then put in order with the full comparison. A comparison sort of
// four million vertices costs several times more, and scattering them into one bucket each
// misses the cache on every item. scratch must have the size of items.
template <class Key, class Less> void radixSort(ItemBuffer& items, ItemBuffer& scratch, Key key, Less less)
{
    const std::size_t n = items.size();
    if (n < 2)
        return;
    // Chunks sorted side by side: each chunk counts its digits, the counts give every chunk its
    // own slots in each bucket (chunk order kept, so the sort stays stable), then all scatter.
    const int chunks = std::max(1, std::min(qb::terrain::workerCount(), int(n / 65536)));
    auto first = [&](int t) { return n * std::size_t(t) / std::size_t(chunks); };
    std::vector<double> lows(static_cast<std::size_t>(chunks)), highs(static_cast<std::size_t>(chunks));
    qb::terrain::parallelRows(0, chunks, [&](int t) {
        double lo = key(items[first(t)]), hi = lo;
        for (std::size_t i = first(t); i < first(t + 1); ++i) {
            const double k = key(items[i]);
            lo = std::min(lo, k);
            hi = std::max(hi, k);
        }
        lows[std::size_t(t)] = lo;
        highs[std::size_t(t)] = hi;
    });
    const double lo = *std::min_element(lows.begin(), lows.end());
    const double hi = *std::max_element(highs.begin(), highs.end());
    const double scale = hi > lo ? 4294967295.0 / (hi - lo) : 0.0;
    qb::terrain::parallelRows(0, chunks, [&](int t) {
        for (std::size_t i = first(t); i < first(t + 1); ++i)
            items[i].key = std::uint32_t(std::min(4294967295.0, (key(items[i]) - lo) * scale));
    });
    std::vector<std::size_t> slots(std::size_t(chunks) * 2048);
    for (int shift = 0; shift < 32; shift += 11) {
        qb::terrain::parallelRows(0, chunks, [&](int t) {
            std::size_t* count = &slots[std::size_t(t) * 2048];
            std::fill(count, count + 2048, 0);
            for (std::size_t i = first(t); i < first(t + 1); ++i)
                ++count[(items[i].key >> shift) & 2047u];
        });
        std::size_t total = 0;
        for (int b = 0; b < 2048; ++b)
            for (int t = 0; t < chunks; ++t) {
                std::size_t& c = slots[std::size_t(t) * 2048 + b];
                const std::size_t here = c;
                c = total;
                total += here;
            }
        qb::terrain::parallelRows(0, chunks, [&](int t) {
            std::size_t* slot = &slots[std::size_t(t) * 2048];
            for (std::size_t i = first(t); i < first(t + 1); ++i)
                scratch[slot[(items[i].key >> shift) & 2047u]++] = items[i];
        });
        items.swap(scratch);
    }
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && items[j].key == items[i].key)
            ++j;
        if (j - i > 1)
            std::sort(items.begin() + i, items.begin() + j, less);
        i = j;
    }
}

// An upper convex hull of (t, h) points kept sorted by t, with insertion in any order.
class UpperHull {
  public:
    struct Point {
        double t;
        float h;
        std::uint16_t c, r;
    };

    void clear()
    {
        pts_.clear();
        top_ = -1e30f;
    }
    bool empty() const { return pts_.empty(); }
    float top() const { return top_; }

    void insert(const Point& p)
    {
        const std::size_t n = pts_.size();
        std::size_t pos = std::size_t(
            std::lower_bound(pts_.begin(), pts_.end(), p.t, [](const Point& a, double t) { return a.t < t; }) -
            pts_.begin());
        if (pos < n && pts_[pos].t == p.t) { // same t: only the higher point counts
            if (pts_[pos].h >= p.h)
                return;
            pts_.erase(pts_.begin() + long(pos));
            return insert(p);
        }
        if (pos > 0 && pos < n && !above(pts_[pos - 1], pts_[pos], p))
            return; // under the hull
        // Points the new one hides on either side.
        std::size_t left = pos, right = pos;
        while (left >= 2 && !above(pts_[left - 2], p, pts_[left - 1]))
            --left;
        while (right + 1 < n && !above(p, pts_[right + 1], pts_[right]))
            ++right;
        if (left < right) {
            pts_[left] = p;
            pts_.erase(pts_.begin() + long(left) + 1, pts_.begin() + long(right));
        } else {
            pts_.insert(pts_.begin() + long(pos), p);
        }
        if (p.h > top_)
            top_ = p.h;
    }

    // Index of the hull point with the steepest slope from (t, h), which lies left of them all.
    std::size_t tangent(double t, float h) const
    {
        std::size_t lo = 0, hi = pts_.size() - 1;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            const Point &a = pts_[mid], &b = pts_[mid + 1];
            if ((double(b.h) - h) * (a.t - t) > (double(a.h) - h) * (b.t - t))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    const Point& operator[](std::size_t i) const { return pts_[i]; }
    std::size_t size() const { return pts_.size(); }

  private:
    // True when m lies strictly above the line through a and b (a.t < b.t).
    static bool above(const Point& a, const Point& b, const Point& m)
    {
        return (b.t - a.t) * (double(m.h) - a.h) - (double(b.h) - a.h) * (m.t - a.t) > 0.0;
    }

    std::vector<Point> pts_;
    float top_ = -1e30f;
};

// Raises every vertex's code in codes (row-major) to the code of its largest slope towards one
// (sub-)sector.
void sectorCodes(const float* heights, int w, int h, double cell, const Geometry& g, const Encoding& encoding,
                 std::vector<std::uint16_t>& codes, ItemBuffer& a, ItemBuffer& b)
{
    // The buffers are the caller's, reused from sector to sector: fresh pages for two arrays of
    // four million items cost more than the sorting itself.
    const std::size_t n = std::size_t(w) * h;
    a.resize(n);
    b.resize(n);
    qb::terrain::parallelRows(0, h, [&](int r) {
        for (int c = 0; c < w; ++c)
            a[std::size_t(r) * w + c] = {std::uint16_t(c), std::uint16_t(r), heights[std::size_t(r) * w + c], 0, 0};
    });
    radixSort(
        a, b, [&g](const Item& x) { return g.sweepKey(x); },
        [&g](const Item& x, const Item& y) { return g.sweepLess(x, y); });
    for (std::size_t i = 0; i < n; ++i)
        a[i].sweep = std::uint32_t(i);
    radixSort(
        a, b, [&g](const Item& x) { return g.rankKey(x); },
        [&g](const Item& x, const Item& y) { return g.rankLess(x, y); });
    for (std::size_t i = 0; i < n; ++i)
        a[i].key = 0;

    auto exactSlope = [&](const Item& p, const auto& q) {
        const double dx = double(q.c) - p.c, dy = double(q.r) - p.r;
        const double t = dx * g.cu + dy * g.su;
        return (double(q.h) - double(p.h)) / (cell * t);
    };

    // The lowest levels, where nodes hold a few items, cost as much per item as the top ones
    // (mostly mispredicted merge steps): within a block of kBlock ranks every pair is compared
    // directly instead, and the block is put in sweep order as those levels would have left it.
    // A slope is computed for every later-ranked item and kept only when it comes earlier in
    // sweep order, so the loop has no branch to mispredict.
    constexpr std::size_t kBlock = 32, kBlocksPerTask = 1024;
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    qb::terrain::parallelRows(0, int((blocks + kBlocksPerTask - 1) / kBlocksPerTask), [&](int task) {
        const std::size_t first = std::size_t(task) * kBlocksPerTask, last = std::min(blocks, first + kBlocksPerTask);
        for (std::size_t block = first; block < last; ++block) {
            const std::size_t lo = block * kBlock, hi = std::min(n, lo + kBlock);
            for (std::size_t i = lo; i < hi; ++i) {
                Item& p = a[i];
                double best = 0.0;
                for (std::size_t j = i + 1; j < hi; ++j) {
                    const double s = exactSlope(p, a[j]);
                    best = a[j].sweep < p.sweep && s > best ? s : best;
                }
                p.key = encoding.raise(p.key, best);
            }
            std::sort(a.begin() + lo, a.begin() + hi, [](const Item& x, const Item& y) { return x.sweep < y.sweep; });
        }
    });

    for (std::size_t width = kBlock; width < n; width *= 2) {
        const std::size_t nodes = (n + 2 * width - 1) / (2 * width);
        // Enough nodes per task that small levels do not drown in scheduling.
        const std::size_t perTask = std::max<std::size_t>(1, 32768 / (2 * width));
        const int tasks = int((nodes + perTask - 1) / perTask);
        qb::terrain::parallelRows(0, tasks, [&](int task) {
            UpperHull hull;
            const std::size_t firstNode = std::size_t(task) * perTask, lastNode = std::min(nodes, firstNode + perTask);
            for (std::size_t node = firstNode; node < lastNode; ++node) {
                const std::size_t lo = node * 2 * width, mid = std::min(lo + width, n),
                                  hi = std::min(lo + 2 * width, n);
                std::size_t i = lo, j = mid, o = lo;
                hull.clear();
                while (i < mid || j < hi) {
                    if (j < hi && (i >= mid || a[j].sweep < a[i].sweep)) {
                        const Item& q = a[j++];
                        hull.insert({g.along(q), q.h, q.c, q.r});
                        b[o++] = q;
                    } else {
                        Item& p = b[o++];
                        p = a[i++];
                        if (hull.empty() || !(hull.top() > p.h))
                            continue;
                        const std::size_t k = hull.tangent(g.along(p), p.h);
                        double s = exactSlope(p, hull[k]);
                        if (k > 0)
                            s = std::max(s, exactSlope(p, hull[k - 1]));
                        if (k + 1 < hull.size())
                            s = std::max(s, exactSlope(p, hull[k + 1]));
                        p.key = encoding.raise(p.key, s);
                    }
                }
            }
        });
        a.swap(b);
    }
    qb::terrain::parallelRows(0, h, [&](int r) {
        // The items' order is no longer the grid's: each band of items writes its own codes.
        const std::size_t first = n * std::size_t(r) / std::size_t(h), last = n * std::size_t(r + 1) / std::size_t(h);
        for (std::size_t i = first; i < last; ++i) {
            std::uint16_t& code = codes[std::size_t(a[i].r) * w + a[i].c];
            code = std::max<std::uint16_t>(code, std::uint16_t(a[i].key));
        }
    });
}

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
    if (a < 0.0)
        return 0;
    return std::uint8_t(std::min(a / (kPi / 2) * 255.0, 255.0));
}

std::uint16_t HorizonMapGenerator::encodeWord(double slope)
{
    const double a = std::clamp(std::atan(slope), 0.0, kPi / 2);
    return std::uint16_t(a / (kPi / 2) * 65535.0);
}

const std::uint8_t* HorizonMapGenerator::byteLayer(int k) const
{
    if (k < 0 || k >= layerCount() || layers_[k].bytes.empty())
        return nullptr;
    return layers_[k].bytes.data();
}

const std::uint16_t* HorizonMapGenerator::wordLayer(int k) const
{
    if (k < 0 || k >= layerCount() || layers_[k].words.empty())
        return nullptr;
    return layers_[k].words.data();
}

void HorizonMapGenerator::compute(const float* heights, int width, int height, float cellSize)
{
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || layers_.empty())
        return;
    const std::size_t n = std::size_t(width) * height;
    const double sectorWidth = 2.0 * kPi / directions_;
    const Encoding byteCodes(true);
    // The word table (65,536 starts) only when a layer asks for words.
    std::unique_ptr<Encoding> wordCodes;
    std::vector<std::uint16_t> codes;
    ItemBuffer a, b;
    for (Layer& layer : layers_) {
        if (!layer.asBytes && !wordCodes)
            wordCodes = std::make_unique<Encoding>(false);
        const double theta = layer.direction * sectorWidth;
        // 0 stands for every slope at or below the horizontal (and for an empty sector): all of
        // them encode as 0.
        codes.assign(n, 0);
        for (int j = 0; j < subSectors_; ++j) {
            const double alpha = theta - kPi / directions_ + j * sectorWidth / subSectors_;
            const double beta = alpha + sectorWidth / subSectors_;
            const double centre = theta + (j + 0.5 - 0.5 * subSectors_) * sectorWidth / subSectors_;
            sectorCodes(heights, width, height, cellSize, makeGeometry(alpha, beta, centre),
                        layer.asBytes ? byteCodes : *wordCodes, codes, a, b);
        }
        if (layer.asBytes) {
            layer.bytes.resize(n);
            std::transform(codes.begin(), codes.end(), layer.bytes.begin(),
                           [](std::uint16_t code) { return std::uint8_t(code); });
            layer.words.clear();
        } else {
            layer.words = codes;
            layer.bytes.clear();
        }
    }
}
