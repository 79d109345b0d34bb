#pragma once
// One trail in the snow: a chain of nodes (the left and right edge of the trail at one moment),
// split into pieces wherever the trail jumps. Every node after the first of a piece closes a
// quad with the node before it, stored at once in the snow-trail grid under the track's slot.
// A track is written to and read from a snow-track file (".trl"):
//   "QBTL", version byte 1, u32 B, B x u32 break indices, u32 N, N x (left xyz, right xyz) as
//   32-bit floats, little-endian, nothing after the last node (an empty track is 13 bytes).
//   A file is read whole, at most kMaxFileBytes (the online service's file limit).
// Tracks are made by SnowTrailManager. Main thread only.

#include "utils/Math3D.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class SnowTrailContainer;

struct TrailNode {
    Point3D left;
    Point3D right;
};

class SnowTrack {
  public:
    static constexpr std::uint8_t kFileVersion = 1;
    static constexpr std::size_t kEmptyFileSize = 13;
    // The largest snow-track file read: 8 MiB, about 350 000 nodes (a real ride of some minutes
    // has tens of thousands).
    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    SnowTrack() = default;
    SnowTrack(const SnowTrack&) = delete;
    SnowTrack& operator=(const SnowTrack&) = delete;

    // Adds a node (the board's edges at its contact, a log's ends, ...). A point with a NaN is
    // dropped. With d2 the squared distance from left to the last node's left edge: d2 < 0.1 x width
    // is ignored; d2 > 0.25 x width starts a new piece (a jump, no quad). Otherwise the edges are
    // put in the last node's order (so quads never twist) and the quad joining the two nodes goes
    // into the grid.
    void addNode(const Point3D& left, const Point3D& right, float width);
    // The next node starts a new piece (its index is recorded as a break); nothing when a break is
    // pending already.
    void startSegment();

    // Writes the track at the file's position; false on a failed or short write.
    bool save(std::FILE* file) const;
    // Reads a track from a file's bytes and appends its nodes; the quads of each piece go to the
    // grid to be stamped when their cells are first seen (SnowTrailContainer::stampWhenSeen). Its
    // breaks replace the track's. Afterwards a break is pending. False, with the track untouched,
    // for a wrong magic or version, bytes that end early, counts the bytes cannot hold, break
    // indices not ascending below the node count, or a coordinate that is not finite. Bytes after
    // the last node are not read.
    bool load(const std::string& bytes);

    // ---- set by the manager ----
    // Empties the track for reuse (capacity kept).
    void reset(unsigned id, unsigned slot, SnowTrailContainer* grid);
    void reserve(std::size_t nodes) { nodes_.reserve(nodes); }

    unsigned getId() const { return id_; }
    unsigned getSlot() const { return slot_; }
    SnowTrailContainer* getContainer() const { return grid_; }
    const std::vector<TrailNode>& getNodes() const { return nodes_; }
    const std::vector<std::uint32_t>& getBreaks() const { return breaks_; }
    bool isBreakPending() const { return breakPending_; }

  private:
    std::vector<TrailNode> nodes_;
    std::vector<std::uint32_t> breaks_; // index of each node that starts a new piece
    bool breakPending_ = false;
    SnowTrailContainer* grid_ = nullptr; // not owned; null draws nowhere
    unsigned slot_ = 0;
    unsigned id_ = 0;
};
