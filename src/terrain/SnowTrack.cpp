#include "terrain/SnowTrack.h"

#include "terrain/SnowTrailContainer.h"
#include "utils/Profiler.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr char kMagic[4] = {'Q', 'B', 'T', 'L'};
constexpr std::size_t kWordBytes = 4;
constexpr std::size_t kNodeBytes = 6 * kWordBytes;
// Nodes closer than this share of the width (squared distance) are the same place; farther than
// the jump share they belong to a new piece.
constexpr float kMinStepShare = 0.1f;
constexpr float kJumpShare = 0.25f;

bool hasNaN(const Point3D& p)
{
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

void putWord(std::vector<unsigned char>& out, std::uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(w >> (8 * i)));
}

void putFloat(std::vector<unsigned char>& out, float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    putWord(out, w);
}

std::uint32_t getWord(const unsigned char* b)
{
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

float getFloat(const unsigned char* b)
{
    const std::uint32_t w = getWord(b);
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// The file's bytes read front to back; every read checks what is left first, so a count the
// bytes cannot hold fails before anything is taken for it.
class ByteReader {
  public:
    explicit ByteReader(const std::string& bytes)
        : at_(reinterpret_cast<const unsigned char*>(bytes.data())), left_(bytes.size())
    {
    }
    bool word(std::uint32_t& w)
    {
        if (left_ < kWordBytes)
            return false;
        w = getWord(at_);
        skip(kWordBytes);
        return true;
    }
    // The next count records of size bytes, or null when fewer remain.
    const unsigned char* records(std::uint32_t count, std::size_t size)
    {
        if (count > left_ / size)
            return nullptr;
        const unsigned char* first = at_;
        skip(count * size);
        return first;
    }

  private:
    void skip(std::size_t n)
    {
        at_ += n;
        left_ -= n;
    }
    const unsigned char* at_;
    std::size_t left_;
};

} // namespace

void SnowTrack::reset(unsigned id, unsigned slot, SnowTrailContainer* grid)
{
    nodes_.clear();
    breaks_.clear();
    breakPending_ = false;
    id_ = id;
    slot_ = slot;
    grid_ = grid;
}

void SnowTrack::startSegment()
{
    if (breakPending_)
        return;
    breaks_.push_back(static_cast<std::uint32_t>(nodes_.size()));
    breakPending_ = true;
}

void SnowTrack::addNode(const Point3D& left, const Point3D& right, float width)
{
    QB_PROFILE("SnowTrail_addTrailPoint");
    if (hasNaN(left) || hasNaN(right))
        return;
    if (!nodes_.empty()) {
        // Both limits compare the squared distance with the width scaled, not squared.
        const float d2 = left.dist2(nodes_.back().left);
        if (d2 < kMinStepShare * width)
            return;
        if (!breakPending_ && d2 > kJumpShare * width)
            startSegment();
    }
    TrailNode node{left, right};
    if (!nodes_.empty() && !breakPending_) {
        // Keep the last node's edge order: the new right edge must lie on the same side of the
        // line through the last left edge as the last right edge does.
        const Point3D& a = nodes_.back().left;
        const Point3D& b = nodes_.back().right;
        const Point3D d = (a - left).unit();
        const Point3D g = a + d * (right - a).dot(d);
        if ((b - g).unit().dot((right - g).unit()) < 0.0f)
            std::swap(node.left, node.right);
        if (grid_)
            grid_->stamp(slot_, a, b, node.left, node.right);
    }
    nodes_.push_back(node);
    breakPending_ = false;
}

bool SnowTrack::save(std::FILE* file) const
{
    if (!file)
        return false;
    std::vector<unsigned char> bytes;
    bytes.reserve(kEmptyFileSize + kWordBytes * breaks_.size() + kNodeBytes * nodes_.size());
    bytes.insert(bytes.end(), kMagic, kMagic + sizeof kMagic);
    bytes.push_back(kFileVersion);
    putWord(bytes, static_cast<std::uint32_t>(breaks_.size()));
    for (std::uint32_t b : breaks_)
        putWord(bytes, b);
    putWord(bytes, static_cast<std::uint32_t>(nodes_.size()));
    for (const TrailNode& n : nodes_)
        for (const Point3D* p : {&n.left, &n.right}) {
            putFloat(bytes, p->x);
            putFloat(bytes, p->y);
            putFloat(bytes, p->z);
        }
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

bool SnowTrack::load(const std::string& bytes)
{
    // Everything is read and checked before the track changes: the file may come from the
    // online service.
    ByteReader in(bytes);
    const unsigned char* header = in.records(1, sizeof kMagic + 1);
    if (!header || std::memcmp(header, kMagic, sizeof kMagic) != 0 || header[sizeof kMagic] != kFileVersion)
        return false;
    std::uint32_t numBreaks = 0, numNodes = 0;
    const unsigned char* breakBytes = nullptr;
    const unsigned char* nodeBytes = nullptr;
    if (!in.word(numBreaks) || !(breakBytes = in.records(numBreaks, kWordBytes)))
        return false;
    if (!in.word(numNodes) || !(nodeBytes = in.records(numNodes, kNodeBytes)))
        return false;

    std::vector<std::uint32_t> breaks(numBreaks);
    for (std::uint32_t i = 0; i < numBreaks; ++i) {
        breaks[i] = getWord(breakBytes + std::size_t(i) * kWordBytes);
        if (breaks[i] >= numNodes || (i > 0 && breaks[i] <= breaks[i - 1]))
            return false;
    }
    for (std::size_t i = 0; i < std::size_t(numNodes) * 6; ++i)
        if (!std::isfinite(getFloat(nodeBytes + i * kWordBytes)))
            return false;

    // The quads wait in the grid until their cells are seen: a long track far away costs its
    // compact nodes, not six vertices a node.
    breaks_ = std::move(breaks);
    nodes_.reserve(nodes_.size() + numNodes);
    std::size_t s = 0; // cursor into the breaks
    for (std::uint32_t k = 0; k < numNodes; ++k) {
        while (s < breaks_.size() && breaks_[s] < k)
            ++s;
        const bool isBreak = s < breaks_.size() && breaks_[s] == k;
        float f[6];
        for (int i = 0; i < 6; ++i)
            f[i] = getFloat(nodeBytes + std::size_t(k) * kNodeBytes + std::size_t(i) * kWordBytes);
        const TrailNode node{Point3D(f[0], f[1], f[2]), Point3D(f[3], f[4], f[5])};
        if (!nodes_.empty() && grid_ && !isBreak)
            grid_->stampWhenSeen(slot_, nodes_.back().left, nodes_.back().right, node.left, node.right);
        nodes_.push_back(node);
    }
    breakPending_ = true;
    return true;
}
