// Storing and checking the quantized tree of a cooked triangle mesh.
#include "CookedTree.h"

#include <climits>
#include <cmath>

namespace nx {

namespace {

// The two tags enclose the stored tree, so read() notices a stream that is out of step at either
// end.
constexpr NxU32 kTreeTag = 0x52544251;    // "QBTR"
constexpr NxU32 kTreeEndTag = 0x45544251; // "QBTE"

// write() and read() move the node array as raw bytes, so another node size would change the
// stored form.
static_assert(sizeof(btQuantizedBvhNode) == 16, "nodes are stored as they lie in memory");

void storeVector(NxStream& stream, const btVector3& v)
{
    // btScalar may be double; the casts keep the stored form at three 32-bit floats.
    stream.storeFloat(float(v.x())).storeFloat(float(v.y())).storeFloat(float(v.z()));
}

bool readVector(const NxStream& stream, btVector3& v)
{
    // Initialisers in one declaration run from left to right, which fixes the reading order; as
    // arguments of one call they could run in another order.
    const float x = stream.readFloat(), y = stream.readFloat(), z = stream.readFloat();
    v.setValue(x, y, z);
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

bool ordered(const btVector3& lo, const btVector3& hi)
{
    // Equal limits pass, so a flat box is accepted.
    return lo.x() <= hi.x() && lo.y() <= hi.y() && lo.z() <= hi.z();
}

} // namespace

void CookedTree::buildOver(btStridingMeshInterface* mesh, const btVector3& boundsMin, const btVector3& boundsMax)
{
    // The true asks for quantized nodes, the only kind that write() stores and read() restores.
    build(mesh, true, boundsMin, boundsMax);
}

// Needs a built tree with at least one node. The order of the fields must match read() exactly.
// The caller's bounds are stored apart from the tree's own box, because the 16-bit node
// coordinates are relative to the latter and its quantization factors.
void CookedTree::write(NxStream& stream, const btVector3& boundsMin, const btVector3& boundsMax) const
{
    stream.storeDword(kTreeTag);
    storeVector(stream, boundsMin);
    storeVector(stream, boundsMax);
    storeVector(stream, m_bvhAabbMin);
    storeVector(stream, m_bvhAabbMax);
    storeVector(stream, m_bvhQuantization);
    stream.storeDword(NxU32(m_curNodeIndex));
    stream.storeBuffer(&m_quantizedContiguousNodes[0], NxU32(m_curNodeIndex) * NxU32(sizeof(btQuantizedBvhNode)));
    stream.storeDword(NxU32(m_SubtreeHeaders.size()));
    for (int i = 0; i < m_SubtreeHeaders.size(); ++i) {
        const btBvhSubtreeInfo& s = m_SubtreeHeaders[i];
        // Headers go out field by field, so the padding inside btBvhSubtreeInfo is not stored.
        for (int k = 0; k < 3; ++k)
            stream.storeWord(s.m_quantizedAabbMin[k]);
        for (int k = 0; k < 3; ++k)
            stream.storeWord(s.m_quantizedAabbMax[k]);
        stream.storeDword(NxU32(s.m_rootNodeIndex)).storeDword(NxU32(s.m_subtreeSize));
    }
    stream.storeDword(kTreeEndTag);
}

// Checks each part before relying on it and returns false at the first mismatch. By then the
// bounds, nodes and headers may be partly overwritten, so after a failure the tree must not be
// used.
bool CookedTree::read(const NxStream& stream, NxU32 numTriangles, btVector3& boundsMin, btVector3& boundsMax)
{
    if (stream.readDword() != kTreeTag)
        return false;
    if (!readVector(stream, boundsMin) || !readVector(stream, boundsMax) || !ordered(boundsMin, boundsMax))
        return false;
    if (!readVector(stream, m_bvhAabbMin) || !readVector(stream, m_bvhAabbMax) ||
        !readVector(stream, m_bvhQuantization) || !ordered(m_bvhAabbMin, m_bvhAabbMax))
        return false;
    if (!(m_bvhQuantization.x() > 0 && m_bvhQuantization.y() > 0 && m_bvhQuantization.z() > 0))
        return false;

    // A tree over n triangles has n leaves and n - 1 inner nodes.
    const NxU32 nodes = stream.readDword();
    // Four triangles allow at most 7 nodes. The limit is tested before the array is resized to a
    // number taken from the stream.
    if (nodes < 1 || nodes > 2 * numTriangles - 1)
        return false;
    m_quantizedContiguousNodes.resize(int(nodes));
    stream.readBuffer(&m_quantizedContiguousNodes[0], nodes * NxU32(sizeof(btQuantizedBvhNode)));
    const int count = int(nodes);
    for (int i = 0; i < count; ++i) {
        // A negative value is the number of nodes to skip, negated. With 7 nodes, node 4 may hold
        // -3, which leads just past the end, but not -4. INT_MIN is singled out because negating
        // it would overflow.
        const int value = m_quantizedContiguousNodes[i].m_escapeIndexOrTriangleIndex;
        // A leaf holds part 0 and a triangle of the mesh; an inner node skips at least itself and
        // never past the end of the array.
        if (value >= 0 ? NxU32(value) >= numTriangles : (value == INT_MIN || -value > count - i))
            return false;
    }

    const NxU32 subtrees = stream.readDword();
    // Bounds the loop below, which adds a header for each step.
    if (subtrees > nodes)
        return false;
    m_SubtreeHeaders.clear();
    for (NxU32 i = 0; i < subtrees; ++i) {
        btBvhSubtreeInfo& s = m_SubtreeHeaders.expandNonInitializing();
        for (int k = 0; k < 3; ++k)
            s.m_quantizedAabbMin[k] = stream.readWord();
        for (int k = 0; k < 3; ++k)
            s.m_quantizedAabbMax[k] = stream.readWord();
        s.m_rootNodeIndex = int(stream.readDword());
        s.m_subtreeSize = int(stream.readDword());
        // Stored values above INT_MAX turn negative and fail here. The subtraction avoids the
        // overflow that root + size could cause: with 7 nodes and root 5, a size of 2 passes and 3
        // does not.
        if (s.m_rootNodeIndex < 0 || s.m_subtreeSize < 1 || s.m_rootNodeIndex >= count ||
            s.m_subtreeSize > count - s.m_rootNodeIndex)
            return false;
    }
    if (stream.readDword() != kTreeEndTag)
        return false;

    // Set only after the end tag has matched. The stackless traversal steps through the node array
    // by the skip values checked above and stops at m_curNodeIndex.
    m_useQuantization = true;
    m_traversalMode = TRAVERSAL_STACKLESS;
    m_curNodeIndex = count;
    m_subtreeHeaderCount = int(subtrees);
    return true;
}

} // namespace nx
