#pragma once
// Picks, against a camera, the quadtree nodes the terrain is drawn with this tick: a node is
// split while its projected error reaches the threshold, down to the render leaves. The result
// covers every part of the field whose node boxes the camera sees by exactly one node, and holds
// at most kMaxNodes nodes. When the budget would be exceeded the splits with the largest
// projected error (the nearest ground) go first, and a node whose visible children do not all
// fit any more is drawn itself, at its own coarser level: the ground gets coarser, never holes.
// No GL: the renderer calls it every tick, tests and benchmarks call it directly.

#include "utils/Math3D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class QuadTree;
struct QuadTreeNode;
class SceneView;

class ChunkLODSelector {
  public:
    static constexpr std::size_t kMaxNodes = 49;
    // Viewports wider than this scale the error as if they were this wide.
    static constexpr int kMaxScreenWidth = 1280;

    // Pixels per unit of error at distance 1 for a viewport of width x height pixels and a
    // vertical field of view in degrees: T = tan(fov / 2), D = (H / 2) / T, A = atan((W / 2) / D),
    // K = min(W, 1280) / (2 tan A), i.e. H / (2 T) up to 1280 pixels wide. 0 for an empty viewport.
    static float screenScale(int width, int height, float fovDegrees);
    // error / D * K, D being the eye's distance to the node box (1 when closer than 1).
    static float projectedError(const QuadTreeNode& node, const Point3D& eye, float screenScale);
    // threshold <= projected error: a node exactly at the threshold splits.
    static bool needsSplit(const QuadTreeNode& node, const Point3D& eye, float screenScale, float threshold);
    // 1 - clamp(2 e / threshold, 0, 1): 0 from half the threshold up, 1 as e approaches 0.
    static float morphFactor(float projectedError, float threshold);

    // Replaces out with the selected nodes in depth-first quadrant order (children 4i+1 .. 4i+4).
    // Nothing is selected from an empty tree or when the root box is outside the frustum.
    void select(QuadTree& tree, SceneView& camera, float screenScale, float threshold, std::vector<QuadTreeNode*>& out);

  private:
    enum Mark : std::uint8_t { Unmarked = 0, Selected = 1, Split = 2 };
    struct Candidate {
        float error;
        unsigned id;
    };

    std::vector<std::uint8_t> marks_; // per node, all Unmarked between calls
    std::vector<unsigned> touched_;   // nodes whose mark this call set
    std::vector<Candidate> heap_;
    std::vector<unsigned> stack_;
};
