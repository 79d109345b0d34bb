#include "terrain/SnowTrack.h"

#include "terrain/SnowTrailContainer.h"
#include "utils/Profiler.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr char kMagic[4] = {'Q', 'B', 'T', 'L'};
constexpr std::size_t kWordBytes = 4;
constexpr std::size_t kNodeBytes = 6 * kWordBytes;
// Nodes closer than this share of the width (squared distance) are the same place; farther than
// the jump share they belong to a new piece.
constexpr float kMinStepShare = 0.1f;
constexpr float kJumpShare = 0.25f;
// The file is read in blocks of this size, so a count the file cannot hold costs no memory.
constexpr std::size_t kReadBlock = 64 * 1024;
constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();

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

// Bytes from the file's position to its end; kUnknown when the file cannot seek.
std::size_t bytesLeft(std::FILE* file)
{
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return kUnknown;
    const long end = std::ftell(file);
    if (std::fseek(file, at, SEEK_SET) != 0 || end < at)
        return kUnknown;
    return static_cast<std::size_t>(end - at);
}

// Reads count records of size bytes each, block by block; false when the file ends first or
// cannot hold them.
bool readRecords(std::FILE* file, std::uint32_t count, std::size_t size, std::vector<unsigned char>& out)
{
    const std::size_t left = bytesLeft(file);
    if (left != kUnknown && count > left / size)
        return false;
    out.clear();
    std::size_t want = static_cast<std::size_t>(count) * size;
    while (want > 0) {
        const std::size_t n = want < kReadBlock ? want : kReadBlock;
        const std::size_t at = out.size();
        out.resize(at + n);
        if (std::fread(out.data() + at, 1, n, file) != n)
            return false;
        want -= n;
    }
    return true;
}

bool readWord(std::FILE* file, std::uint32_t& w)
{
    unsigned char b[4];
    if (std::fread(b, 1, sizeof b, file) != sizeof b)
        return false;
    w = getWord(b);
    return true;
}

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

bool SnowTrack::load(std::FILE* file)
{
    // Everything is read and checked before the track changes: the file may come from the
    // online service.
    if (!file)
        return false;
    unsigned char header[sizeof kMagic + 1];
    if (std::fread(header, 1, sizeof header, file) != sizeof header)
        return false;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0 || header[sizeof kMagic] != kFileVersion)
        return false;

    std::uint32_t numBreaks = 0, numNodes = 0;
    std::vector<unsigned char> breakBytes, nodeBytes;
    if (!readWord(file, numBreaks) || !readRecords(file, numBreaks, kWordBytes, breakBytes))
        return false;
    if (!readWord(file, numNodes) || !readRecords(file, numNodes, kNodeBytes, nodeBytes))
        return false;

    std::vector<std::uint32_t> breaks(numBreaks);
    for (std::uint32_t i = 0; i < numBreaks; ++i) {
        breaks[i] = getWord(&breakBytes[i * kWordBytes]);
        if (breaks[i] >= numNodes || (i > 0 && breaks[i] <= breaks[i - 1]))
            return false;
    }
    std::vector<TrailNode> nodes(numNodes);
    for (std::uint32_t k = 0; k < numNodes; ++k) {
        const unsigned char* b = &nodeBytes[k * kNodeBytes];
        float f[6];
        for (int i = 0; i < 6; ++i) {
            f[i] = getFloat(b + i * kWordBytes);
            if (!std::isfinite(f[i]))
                return false;
        }
        nodes[k] = TrailNode{Point3D(f[0], f[1], f[2]), Point3D(f[3], f[4], f[5])};
    }

    breaks_ = std::move(breaks);
    nodes_.reserve(nodes_.size() + nodes.size());
    std::size_t s = 0; // cursor into the breaks
    for (std::uint32_t k = 0; k < numNodes; ++k) {
        while (s < breaks_.size() && breaks_[s] < k)
            ++s;
        const bool isBreak = s < breaks_.size() && breaks_[s] == k;
        const TrailNode& node = nodes[k];
        if (!nodes_.empty() && grid_ && !isBreak)
            grid_->stamp(slot_, nodes_.back().left, nodes_.back().right, node.left, node.right);
        nodes_.push_back(node);
    }
    breakPending_ = true;
    return true;
}
