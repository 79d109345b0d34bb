#pragma once
// A grid of cells over a rectangle of the ground plane (x and z; y is up) with a complete
// four-way tree of boxes above the cells, so that one frustum test rejects a whole group of
// cells. Items are anything with a world bounding box; the container files pointers to them by
// the centre of their box and never owns them. Once per frame `cull` lists the non-empty cells
// that the camera sees within the cull distance. Main thread only.
//
// Tree layout: node 0 is the root, the children of node i are 4i+1 .. 4i+4, and the leaves are
// the last 4^L entries of the array (L = depth). The cell in row r (along z) and column c (along
// x) is leaf `numNodes - 1 - (r*W + c)`: cells run row by row from the end of the array
// backwards, and the lowest-index leaves belong to no cell when W*H < 4^L. An inner node thus
// groups four consecutive cells of that order (usually four neighbours within one row) rather
// than a square block; its box is still exact because it is the union of its children's boxes.

#include "gfx/SceneView.h"
#include "utils/Assert.h"
#include "utils/Math3D.h"
#include "utils/Profiler.h"
#include "utils/Referenced.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Node data for containers whose nodes carry nothing of their own (the geometry chunk map).
struct SpatialNodeNoPolicy {};

// Node data of the forest's container: one word for the forest's own use, zero on a new node.
struct ForestNodePolicy {
    uint32_t policyData_ = 0;
};

// How the container reads an item's world box. Each item type specialises it:
//   template <> struct SpatialItemTraits<Tree> {
//       static const BoundingBox& bounds(const Tree& t) { return t.bounds; }
//   };
template <class Item> struct SpatialItemTraits;

template <class Item, class NodePolicy> class SpatialContainer : public Referenced {
  public:
    static constexpr float kDefaultCullDistanceSquared = 250000.0f; // 500 units

    struct Node : NodePolicy {
        static constexpr unsigned char kChanged = 1;

        // In the order of insertion.
        std::vector<Item*> items_;
        // For a leaf the union of its items' boxes, for an inner node the union of its children's
        // (both as of the last bounds update, grown by later additions). Empty on a new node.
        BoundingBox bounds_;
        // Bit 0 (kChanged): set on construction and by every addition, cleared when a leaf box
        // is recomputed.
        unsigned char flags_ = kChanged;

        bool isChanged() const { return (flags_ & kChanged) != 0; }
        // Appends the item and grows the box to contain the item's box (the first item of an
        // empty node sets the box, so a box left over from removed items is dropped).
        void addItem(Item* item);
        // Removes the first entry equal to the item; false when there is none. The box is not
        // shrunk until the next bounds update.
        bool removeItem(Item* item);
    };

    // No nodes until `init`; origin and camera position (0, 0, 0), cull distance squared 250000,
    // dirty.
    SpatialContainer() = default;
    // Drops the nodes and the visible list; the items stay with their owners.
    ~SpatialContainer() override = default;
    SpatialContainer(const SpatialContainer&) = delete;
    SpatialContainer& operator=(const SpatialContainer&) = delete;

    // Sizes the grid: W = ceil(areaWidth / cellWidth) cells along x, H = ceil(areaDepth /
    // cellDepth) along z, centred on origin (its y is not used). Replaces every node (items
    // filed before are dropped) and sets dirty. Both W and H must exceed 1 (fatal assertions
    // "numNodesHeight_ > 1", then "numNodesWidth_ > 1").
    void init(const Point3D& origin, float areaWidth, float areaDepth, float cellWidth, float cellDepth);

    // The cell at (row, column), or null when either is outside the grid.
    Node* getCell(long row, long column);
    // The cell under a world position (x and z), or null outside the grid. A position exactly on
    // a border between cells belongs to the cell with the higher row or column; the far edges of
    // the area (x = origin.x + areaWidth / 2, likewise z) are outside.
    Node* getNode(const Point3D& position);

    // Files the item in the cell under the centre of its box and sets dirty; false (nothing
    // changed) when the centre is outside the grid.
    bool insert(Item* item);
    // Takes the item out of the cell under the centre of its box. False when the centre is
    // outside the grid (nothing changed) or the item is not in that cell (dirty is set anyway).
    bool remove(Item* item);

    // Recomputes every node box from the items (profiler zone "SpatialContainer_updateBounds")
    // and clears dirty.
    void updateBounds();
    // Rebuilds the visible list (profiler zone "SpatialContainer_cull"): updates the bounds first
    // when dirty, then walks the tree depth first, children in index order, skipping empty boxes,
    // empty leaves and boxes the camera classifies outside. A leaf is visible when the squared
    // distance from the camera's eye to the centre of its box is at most the cull distance
    // squared. A null camera sees nothing.
    void cull(SceneView* camera);

    // Owners that add to or take from a cell directly (Node::addItem) mark the container.
    void setDirty() { dirty_ = true; }
    bool isDirty() const { return dirty_; }

    // The visible leaves of the last `cull`, in depth-first order.
    const std::vector<Node*>& getVisibleList() const { return visible_; }
    // Nodes that reached the frustum test during the last `cull`.
    int getVisitedCount() const { return visited_; }
    float getCullDistanceSquared() const { return cullDistanceSquared_; }
    void setCullDistanceSquared(float d) { cullDistanceSquared_ = d; }
    SceneView* getCamera() const { return camera_; }
    const Point3D& getCameraPosition() const { return cameraPosition_; }

    // The grid, for owners that visit the cells around a position themselves.
    Node* getNodes() { return nodes_.data(); }
    const Node* getNodes() const { return nodes_.data(); }
    unsigned getNumNodes() const { return numNodes_; }
    unsigned getNumNodesWidth() const { return numNodesWidth_; }
    unsigned getNumNodesHeight() const { return numNodesHeight_; }
    // Number of levels below the root; the leaves are the last 4^depth nodes.
    unsigned getDepth() const { return depth_; }
    float getAreaWidth() const { return areaWidth_; }
    float getAreaDepth() const { return areaDepth_; }
    float getCellWidth() const { return cellWidth_; }
    float getCellDepth() const { return cellDepth_; }
    const Point3D& getOrigin() const { return origin_; }
    bool isLeaf(size_t i) const { return 4 * i + 1 >= numNodes_; }

  private:
    static const BoundingBox& itemBounds(const Item* item) { return SpatialItemTraits<Item>::bounds(*item); }
    static bool isEmptyBox(const BoundingBox& b) { return b.max.x < b.min.x || b.max.y < b.min.y || b.max.z < b.min.z; }
    // Cells along one axis: ceil(extent / cell). Nonsense (negative, not a number) gives 0 so
    // that the size assertion reports it; huge values are capped before the integer conversion.
    static unsigned cellCount(float extent, float cell);

    void updateNodeBounds(size_t i);
    void cullNode(size_t i);

    int visited_ = 0;
    std::vector<Node> nodes_;
    unsigned numNodes_ = 0;
    unsigned numNodesWidth_ = 0;
    unsigned numNodesHeight_ = 0;
    unsigned depth_ = 0;
    float areaWidth_ = 0.0f;
    float areaDepth_ = 0.0f;
    float cellWidth_ = 0.0f;
    float cellDepth_ = 0.0f;
    Point3D origin_;
    float cullDistanceSquared_ = kDefaultCullDistanceSquared;
    std::vector<Node*> visible_;
    bool dirty_ = true;
    SceneView* camera_ = nullptr;
    Point3D cameraPosition_;
};

// ---- implementation ---------------------------------------------------------------------------

template <class Item, class NodePolicy> void SpatialContainer<Item, NodePolicy>::Node::addItem(Item* item)
{
    const BoundingBox& b = itemBounds(item);
    if (items_.empty()) {
        bounds_.min = b.min;
        bounds_.max = b.max;
    } else {
        bounds_.extend(b);
    }
    items_.push_back(item);
    flags_ |= kChanged;
}

template <class Item, class NodePolicy> bool SpatialContainer<Item, NodePolicy>::Node::removeItem(Item* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end())
        return false;
    items_.erase(it);
    return true;
}

template <class Item, class NodePolicy> unsigned SpatialContainer<Item, NodePolicy>::cellCount(float extent, float cell)
{
    const float n = std::ceil(extent / cell);
    if (!(n >= 0.0f))
        return 0;
    // 2^15 cells per axis already means more nodes than memory holds; the cap only keeps the
    // conversion defined (and the node count within 32 bits).
    return n > 32768.0f ? 32768u : static_cast<unsigned>(n);
}

template <class Item, class NodePolicy>
void SpatialContainer<Item, NodePolicy>::init(const Point3D& origin, float areaWidth, float areaDepth, float cellWidth,
                                              float cellDepth)
{
    origin_ = origin;
    areaWidth_ = areaWidth;
    areaDepth_ = areaDepth;
    cellWidth_ = cellWidth;
    cellDepth_ = cellDepth;
    numNodesWidth_ = cellCount(areaWidth, cellWidth);
    numNodesHeight_ = cellCount(areaDepth, cellDepth);
    QB_ASSERT(numNodesHeight_ > 1);
    QB_ASSERT(numNodesWidth_ > 1);

    // Depth = ceil(log4(W*H)), counted in integers: the logarithm in floats gives 9.0000001 for
    // 512 x 512 cells and one level too many.
    const uint64_t cells = static_cast<uint64_t>(numNodesWidth_) * numNodesHeight_;
    unsigned depth = 0;
    uint64_t leaves = 1, count = 1;
    while (leaves < cells) {
        leaves *= 4;
        count += leaves;
        ++depth;
    }
    depth_ = depth;
    numNodes_ = static_cast<unsigned>(count);
    // A fresh array rather than a resize: every node starts new (no items, empty box, changed).
    std::vector<Node>(numNodes_).swap(nodes_);
    visible_.clear();
    dirty_ = true;
}

template <class Item, class NodePolicy>
typename SpatialContainer<Item, NodePolicy>::Node* SpatialContainer<Item, NodePolicy>::getCell(long row, long column)
{
    if (row < 0 || column < 0 || row >= static_cast<long>(numNodesHeight_) ||
        column >= static_cast<long>(numNodesWidth_))
        return nullptr;
    const size_t cell = static_cast<size_t>(row) * numNodesWidth_ + static_cast<size_t>(column);
    return &nodes_[numNodes_ - 1 - cell];
}

template <class Item, class NodePolicy>
typename SpatialContainer<Item, NodePolicy>::Node* SpatialContainer<Item, NodePolicy>::getNode(const Point3D& position)
{
    const float column = (position.x - origin_.x + areaWidth_ * 0.5f) / cellWidth_;
    const float row = (position.z - origin_.z + areaDepth_ * 0.5f) / cellDepth_;
    // Checked as floats before any conversion: truncation would pull -0.5 into column 0, and
    // unchecked index arithmetic runs a column past the last one into the next row and a row
    // past the last one into unassigned leaves or inner nodes. NaN fails every test.
    if (!(column >= 0.0f && column < static_cast<float>(numNodesWidth_)))
        return nullptr;
    if (!(row >= 0.0f && row < static_cast<float>(numNodesHeight_)))
        return nullptr;
    return getCell(static_cast<long>(row), static_cast<long>(column));
}

template <class Item, class NodePolicy> bool SpatialContainer<Item, NodePolicy>::insert(Item* item)
{
    Node* node = getNode(itemBounds(item).center());
    if (!node)
        return false;
    node->addItem(item);
    dirty_ = true;
    return true;
}

template <class Item, class NodePolicy> bool SpatialContainer<Item, NodePolicy>::remove(Item* item)
{
    Node* node = getNode(itemBounds(item).center());
    if (!node)
        return false;
    dirty_ = true;
    return node->removeItem(item);
}

template <class Item, class NodePolicy> void SpatialContainer<Item, NodePolicy>::updateBounds()
{
    QB_PROFILE("SpatialContainer_updateBounds");
    if (!nodes_.empty())
        updateNodeBounds(0);
    dirty_ = false;
}

template <class Item, class NodePolicy> void SpatialContainer<Item, NodePolicy>::updateNodeBounds(size_t i)
{
    Node& node = nodes_[i];
    if (isLeaf(i)) {
        node.bounds_.setEmpty();
        node.flags_ &= static_cast<unsigned char>(~Node::kChanged);
        for (Item* item : node.items_)
            node.bounds_.extend(itemBounds(item));
        return;
    }
    const size_t first = 4 * i + 1;
    for (size_t k = 0; k < 4; ++k)
        updateNodeBounds(first + k);
    node.bounds_ = nodes_[first].bounds_;
    for (size_t k = 1; k < 4; ++k)
        node.bounds_.extend(nodes_[first + k].bounds_);
}

template <class Item, class NodePolicy> void SpatialContainer<Item, NodePolicy>::cull(SceneView* camera)
{
    QB_PROFILE("SpatialContainer_cull");
    if (dirty_)
        updateBounds();
    visible_.clear();
    visited_ = 0;
    camera_ = camera;
    if (!camera || nodes_.empty())
        return;
    cameraPosition_ = camera->getEyePosition();
    cullNode(0);
}

template <class Item, class NodePolicy> void SpatialContainer<Item, NodePolicy>::cullNode(size_t i)
{
    // The fourth child continues in this call rather than recursing.
    for (;;) {
        Node& node = nodes_[i];
        if (isEmptyBox(node.bounds_))
            return;
        const bool leaf = isLeaf(i);
        if (leaf && node.items_.empty())
            return;
        ++visited_;
        // A box fully inside is still descended: only the leaves decide on distance.
        if (camera_->classifyBox(node.bounds_) == 0)
            return;
        if (leaf) {
            if (cameraPosition_.dist2(node.bounds_.center()) <= cullDistanceSquared_)
                visible_.push_back(&node);
            return;
        }
        cullNode(4 * i + 1);
        cullNode(4 * i + 2);
        cullNode(4 * i + 3);
        i = 4 * i + 4;
    }
}
