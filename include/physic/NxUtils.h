#pragma once
// The reference meshes: static collision geometry read from small text files under the media
// folder "referenceobj/" in a subset of the OBJ format.
//
// Reference mesh file, one statement per line (any length):
//   v x y z    a vertex; every vertex line of the file counts, numbered from 1 in file order
//   g name     starts a group (its first word is the name)
//   f a b c    a triangle of three vertex numbers, taken from the wanted group's "g" line on to
//              the end of the file (later groups included)
// Anything else (normals, texture coordinates, comments, "f 1/2/3 ...") is ignored; first words
// compare exactly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nx {
class NxPhysicsSDK;
struct NxTriangleMeshShapeDesc;
} // namespace nx

namespace NxUtils {

// A reference mesh group read into lists: vertex coordinates (x, y, z per vertex, scaled) and
// zero-based triangle indices (three per triangle).
struct ObjMesh {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
};

// The reference meshes are a few kilobytes; a larger file is refused unread.
constexpr std::size_t kMaxObjFileBytes = 16u << 20;

// Reads the group of the file: false when the file does not open, is not a regular file, is larger
// than kMaxObjFileBytes or has no such group (mesh then untouched). Triangles naming a vertex the file does not have
// are dropped with a log line.
bool ReadObjMesh(const std::string& file, const std::string& group, float scale, ObjMesh& mesh);

// Reads the group, makes a runtime triangle mesh of it and puts it into the shape description
// (with the file name as the shape's name; the string must outlive the description's use). False
// when the group was not found or the mesh could not be made (description unchanged).
bool LoadObjMesh(nx::NxTriangleMeshShapeDesc& desc, nx::NxPhysicsSDK* sdk, const std::string& file,
                 const std::string& group, float scale);

} // namespace NxUtils
