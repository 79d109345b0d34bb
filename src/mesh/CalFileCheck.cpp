/*
 * Walks the bytes of a skeleton, mesh, animation or material file from first to last and rejects
 * it at the first field that breaks a rule. Each of the four public checks wraps the bytes in a
 * Reader, tests magic and version through header, bounds a count before looping over it, and ends
 * with finished so that nothing trails the last field. No contents are kept: the result is a bool,
 * a reason in why on failure and, from checkSkeleton, the bone count. checkMesh and checkAnimation
 * judge bone indices against that count, so the skeleton has to be checked first.
 */
#include "mesh/CalFileCheck.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace calcheck {

namespace {

// Sizes of the fixed parts, in bytes.
constexpr std::size_t kBoneFixedBytes = 4 + 12 + 16 + 12 + 16 + 4 + 4; // name length, poses, parent, child count
constexpr std::size_t kSubmeshHeaderBytes = 6 * 4;                     // thread, vertices, faces, lod, springs, maps
constexpr std::size_t kVertexFixedBytes = 12 + 12 + 4 + 4 + 4; // position, normal, collapse, face count, influences
constexpr std::size_t kTexCoordBytes = 8;
constexpr std::size_t kInfluenceBytes = 8;
constexpr std::size_t kFaceBytes = 12;
constexpr std::size_t kTrackHeaderBytes = 8;
constexpr std::size_t kKeyBytes = 4 + 12 + 16; // time, translation, rotation
// An empty name still takes five bytes, because the stored length counts the terminating zero.
constexpr std::size_t kMinStringBytes = 4 + 1; // a length and the terminating zero
// A bone or texture name of a generated file is a few dozen characters.
constexpr std::int32_t kMaxNameBytes = 1024;

// Reads little-endian fields from the bytes, failing (and staying failed) past the end.
class Reader {
  public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    // Cannot wrap below zero, since take is the only place that moves pos_ and it never goes past
    // the size.
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    bool int32(std::int32_t& out)
    {
        std::uint32_t u = 0;
        if (!take(4))
            return false;
        // Goes from the highest byte down, so the result does not depend on the host's byte order:
        // 01 02 00 00 gives 0x0201, which is 513. The shifts are done unsigned and the bits copied
        // over afterwards, which keeps negative values free of signed overflow.
        for (int i = 3; i >= 0; --i)
            u = (u << 8) | static_cast<unsigned char>(bytes_[pos_ - 4 + static_cast<std::size_t>(i)]);
        std::memcpy(&out, &u, sizeof out);
        return true;
    }
    bool float32(float& out)
    {
        std::int32_t i = 0;
        if (!int32(i))
            return false;
        std::memcpy(&out, &i, sizeof out);
        return true;
    }
    bool skip(std::size_t n) { return take(n); }
    // A count of items of at least itemBytes each that the rest of the file can hold.
    bool count(std::int32_t& out, std::size_t itemBytes)
    {
        // Divides what is left instead of multiplying the count, so a huge count cannot overflow:
        // with 100 bytes left and 8 per item, 12 passes and 13 fails. A rejected count stays in
        // out, and the callers print it in their message.
        return int32(out) && out >= 0 && static_cast<std::size_t>(out) <= remaining() / itemBytes;
    }
    // A length-prefixed name ending in its zero byte.
    bool name()
    {
        std::int32_t length = 0;
        // The length is bounded before the cast to size_t, where a negative value would turn into
        // a huge one. At least 1 is required because the zero byte is included, which also makes
        // the look at pos_ - 1 below valid.
        if (!int32(length) || length < 1 || length > kMaxNameBytes || !take(static_cast<std::size_t>(length)))
            return false;
        return bytes_[pos_ - 1] == '\0';
    }

  private:
    bool take(std::size_t n)
    {
        // Compared with the remainder because pos_ + n could wrap for a large n. A refused take
        // leaves pos_ where it was, so callers give up at the first failure instead of trying
        // further fields.
        if (n > remaining())
            return false;
        pos_ += n;
        return true;
    }
    // Only a reference is held, so the string must outlive the Reader.
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

bool header(Reader& in, const char (&magic)[4], std::string& why)
{
    std::int32_t m = 0, version = 0;
    if (!in.int32(m) || !in.int32(version)) {
        why = "shorter than its header";
        return false;
    }
    // Builds the number that int32 yields for the same bytes: 'C', 'S', 'F' and zero become
    // 0x00465343. The fourth magic character is zero, so it adds nothing here, but it ends the
    // string used in the message below.
    const std::int32_t expected =
        static_cast<std::int32_t>(static_cast<unsigned char>(magic[0]) | static_cast<unsigned char>(magic[1]) << 8 |
                                  static_cast<unsigned char>(magic[2]) << 16);
    if (m != expected) {
        why = std::string("does not start with \"") + magic + "\"";
        return false;
    }
    if (version != static_cast<std::int32_t>(kVersion)) {
        why = "has format version " + std::to_string(version) + ", not " + std::to_string(kVersion);
        return false;
    }
    return true;
}

// Returns false at all times, so that a check can set its reason and leave in one statement.
bool fail(std::string& why, const std::string& text)
{
    why = text;
    return false;
}

bool finished(const Reader& in, std::string& why)
{
    if (!in.atEnd())
        return fail(why, std::to_string(in.remaining()) + " bytes follow its end");
    return true;
}

std::string range(std::int32_t value, std::int32_t size)
{
    return std::to_string(value) + " of " + std::to_string(size);
}

// One vertex of a submesh; face collapses are summed into faceCollapses.
bool checkVertex(Reader& in, int v, std::int32_t vertices, std::int32_t lodFirst, std::int32_t maps, int boneCount,
                 long long& faceCollapses, std::string& why)
{
    const std::string at = "vertex " + std::to_string(v) + ": ";
    std::int32_t collapseId = 0, faceCollapseCount = 0, influences = 0;
    // The 24 bytes are position and normal, whose values are not examined. maps must already be
    // known to be non-negative, which checkSubmesh ensures before the first vertex.
    if (!in.skip(24) || !in.int32(collapseId) || !in.int32(faceCollapseCount) || !in.skip(kTexCoordBytes * maps))
        return fail(why, at + "cut short");
    // A vertex that may collapse does so onto a lower vertex, so collapsing always ends; the
    // others collapse nowhere.
    const bool collapses = v >= lodFirst;
    // With 10 vertices and a level-of-detail count of 4, lodFirst is 6: vertex 7 must name one of
    // 0 to 6, while vertex 3 must hold -1. Vertex 0 has no lower vertex, so a count equal to a
    // non-zero vertex total is refused here.
    if (collapses ? (collapseId < 0 || collapseId >= v) : collapseId != -1)
        return fail(why, at + "collapse id " + range(collapseId, vertices));
    if (faceCollapseCount < 0 || (!collapses && faceCollapseCount != 0))
        return fail(why, at + "face collapse count " + std::to_string(faceCollapseCount));
    // Summed as long long, since several int32 counts together can exceed the int32 range.
    faceCollapses += faceCollapseCount;
    if (!in.count(influences, kInfluenceBytes))
        return fail(why, at + "influence count " + std::to_string(influences) + " beyond the file");
    for (std::int32_t k = 0; k < influences; ++k) {
        std::int32_t bone = 0;
        float weight = 0;
        if (!in.int32(bone) || !in.float32(weight))
            return fail(why, at + "cut short");
        if (bone < 0 || bone >= boneCount)
            return fail(why, at + "influence names bone " + range(bone, boneCount));
        // A NaN or an infinity is refused, but the weights of a vertex are not required to add up
        // to 1.
        if (!std::isfinite(weight))
            return fail(why, at + "influence weight is not a number");
    }
    return true;
}

bool checkSubmesh(Reader& in, int boneCount, std::string& why)
{
    std::int32_t thread = 0, vertices = 0, faces = 0, lod = 0, springs = 0, maps = 0;
    if (!in.int32(thread) || !in.int32(vertices) || !in.int32(faces) || !in.int32(lod) || !in.int32(springs) ||
        !in.int32(maps))
        return fail(why, "cut short in its header");
    // Has to come before the vertex count, because the number of maps sets the size of a vertex.
    // Once it is bounded, the size computed next cannot overflow.
    if (maps < 0 || static_cast<std::size_t>(maps) > in.remaining() / kTexCoordBytes)
        return fail(why, "texture map count " + std::to_string(maps) + " beyond the file");
    // Smallest size of a vertex, one without influences: two maps give 36 + 16 = 52 bytes, so 5200
    // remaining bytes allow at most 100 vertices.
    const std::size_t vertexBytes = kVertexFixedBytes + kTexCoordBytes * static_cast<std::size_t>(maps);
    if (vertices < 0 || vertices > kMaxSubmeshVertices ||
        static_cast<std::size_t>(vertices) > in.remaining() / vertexBytes)
        return fail(why, "vertex count " + std::to_string(vertices) + " beyond the file");
    // This bound ignores the vertices that lie in between; it only stops absurd counts early. The
    // reads further down still fail if both together do not fit.
    if (faces < 0 || static_cast<std::size_t>(faces) > in.remaining() / kFaceBytes)
        return fail(why, "face count " + std::to_string(faces) + " beyond the file");
    if (lod < 0 || lod > vertices)
        return fail(why, "level-of-detail count " + range(lod, vertices));
    if (springs != 0)
        return fail(why, "spring count " + std::to_string(springs) + " (model files have no springs)");
    long long faceCollapses = 0;
    // The last lod vertices are the ones that may collapse, hence vertices - lod as the first of
    // them.
    for (std::int32_t v = 0; v < vertices; ++v)
        if (!checkVertex(in, v, vertices, vertices - lod, maps, boneCount, faceCollapses, why))
            return false;
    // Can only be judged after the last vertex, when the sum is complete.
    if (faceCollapses > faces)
        return fail(why,
                    "its vertices collapse " + std::to_string(faceCollapses) + " faces of " + std::to_string(faces));
    for (std::int32_t f = 0; f < faces; ++f) {
        for (int k = 0; k < 3; ++k) {
            std::int32_t id = 0;
            if (!in.int32(id))
                return fail(why, "cut short in its faces");
            if (id < 0 || id >= vertices)
                return fail(why, "face " + std::to_string(f) + " names vertex " + range(id, vertices));
        }
    }
    return true;
}

} // namespace

bool checkSkeleton(const std::string& bytes, int& boneCount, std::string& why)
{
    Reader in(bytes);
    std::int32_t bones = 0;
    if (!header(in, {'C', 'S', 'F', '\0'}, why))
        return false;
    // A bone needs at least its 68 fixed bytes and one name byte, so 690 remaining bytes allow 10
    // bones. This also limits the two vectors sized from the count below.
    if (!in.count(bones, kBoneFixedBytes + 1))
        return fail(why, "bone count " + std::to_string(bones) + " beyond the file");
    // Who names each bone as a child: every bone but a root exactly once, by its own parent.
    std::vector<std::int32_t> parents(static_cast<std::size_t>(bones), -1);
    // Counts listings instead of setting a flag, so that a child named twice is noticed as well.
    std::vector<int> listed(static_cast<std::size_t>(bones), 0);
    for (std::int32_t b = 0; b < bones; ++b) {
        const std::string at = "bone " + std::to_string(b) + ": ";
        std::int32_t parent = 0, children = 0;
        if (!in.name() || !in.skip(12 + 16 + 12 + 16) || !in.int32(parent))
            return fail(why, at + "cut short or its name unterminated");
        // Parents come before their children, so the tree has no cycle.
        if (parent < -1 || parent >= b)
            return fail(why, at + "parent " + range(parent, bones));
        parents[static_cast<std::size_t>(b)] = parent;
        if (!in.count(children, 4))
            return fail(why, at + "child count " + std::to_string(children) + " beyond the file");
        for (std::int32_t c = 0; c < children; ++c) {
            std::int32_t child = 0;
            if (!in.int32(child))
                return fail(why, at + "cut short in its children");
            // Mirrors the parent rule: a child lies after the bone that lists it. The upper bound
            // also keeps the index into listed valid.
            if (child <= b || child >= bones)
                return fail(why, at + "child " + range(child, bones));
            ++listed[static_cast<std::size_t>(child)];
        }
    }
    // Needs a pass of its own, because the parent of a later bone is not yet known while the
    // earlier ones are read. A root, with parent -1, must be listed 0 times and any other bone
    // once.
    for (std::int32_t b = 0; b < bones; ++b) {
        const int expected = parents[static_cast<std::size_t>(b)] < 0 ? 0 : 1;
        if (listed[static_cast<std::size_t>(b)] != expected)
            return fail(why, "bone " + std::to_string(b) + " is listed as a child " +
                                 std::to_string(listed[static_cast<std::size_t>(b)]) + " times");
    }
    if (!finished(in, why))
        return false;
    // Set only after the whole file has passed, so a failed check leaves the caller's count
    // untouched.
    boneCount = bones;
    return true;
}

bool checkMesh(const std::string& bytes, int boneCount, std::string& why)
{
    Reader in(bytes);
    std::int32_t submeshes = 0;
    if (!header(in, {'C', 'M', 'F', '\0'}, why))
        return false;
    if (!in.count(submeshes, kSubmeshHeaderBytes))
        return fail(why, "submesh count " + std::to_string(submeshes) + " beyond the file");
    for (std::int32_t s = 0; s < submeshes; ++s) {
        if (!checkSubmesh(in, boneCount, why)) {
            // The inner checks know only their vertex or face, so the submesh number is put in
            // front here, as in "submesh 2: vertex 7: cut short".
            why = "submesh " + std::to_string(s) + ": " + why;
            return false;
        }
    }
    return finished(in, why);
}

bool checkAnimation(const std::string& bytes, int boneCount, std::string& why)
{
    Reader in(bytes);
    float duration = 0;
    std::int32_t tracks = 0;
    if (!header(in, {'C', 'A', 'F', '\0'}, why))
        return false;
    // The explicit finite test is needed because a NaN compares false with 0 and would pass the
    // sign test alone.
    if (!in.float32(duration) || !std::isfinite(duration) || duration < 0)
        return fail(why, "duration is not a number of seconds");
    if (!in.count(tracks, kTrackHeaderBytes))
        return fail(why, "track count " + std::to_string(tracks) + " beyond the file");
    for (std::int32_t t = 0; t < tracks; ++t) {
        const std::string at = "track " + std::to_string(t) + ": ";
        std::int32_t bone = 0, keys = 0;
        if (!in.int32(bone))
            return fail(why, at + "cut short");
        if (bone < 0 || bone >= boneCount)
            return fail(why, at + "names bone " + range(bone, boneCount));
        if (!in.count(keys, kKeyBytes))
            return fail(why, at + "key count " + std::to_string(keys) + " beyond the file");
        // Starting from 0 makes a negative first key fail. Equal neighbouring times pass: 0, 0.5,
        // 0.5 is accepted and 0, 0.5, 0.4 is not. The order starts afresh with each track.
        float last = 0;
        for (std::int32_t k = 0; k < keys; ++k) {
            float time = 0;
            // Steps over the 28 bytes of translation and rotation without looking at their values.
            if (!in.float32(time) || !in.skip(kKeyBytes - 4))
                return fail(why, at + "cut short");
            if (!std::isfinite(time) || time < last)
                return fail(why, at + "key " + std::to_string(k) + " is out of time order");
            last = time;
        }
    }
    return finished(in, why);
}

bool checkMaterial(const std::string& bytes, std::string& why)
{
    Reader in(bytes);
    float shininess = 0;
    std::int32_t maps = 0;
    if (!header(in, {'C', 'R', 'F', '\0'}, why))
        return false;
    if (!in.skip(12) || !in.float32(shininess))
        return fail(why, "cut short");
    // Assumes the shortest possible name of 5 bytes for each map; name then checks the real
    // lengths one by one.
    if (!in.count(maps, kMinStringBytes))
        return fail(why, "map count " + std::to_string(maps) + " beyond the file");
    for (std::int32_t m = 0; m < maps; ++m)
        if (!in.name())
            return fail(why, "map " + std::to_string(m) + ": cut short or its name unterminated");
    return finished(in, why);
}

} // namespace calcheck
