#pragma once
// A structural check of the four binary character-model files (.csf skeleton, .cmf mesh, .caf
// animation, .crf material) before the model library reads them. The library trusts every count
// and index it reads: a raised count makes it allocate far beyond the file, a face or collapse id
// out of range crashes it, a raised key count hangs it. The media manifest is the first defence;
// this check stops what a file with a matching manifest line would still do.
//
// The check walks the whole file as the media generator writes it (version 1100, little-endian):
// header magic and version, every count against the bytes that remain, every index against the
// range it points into (bones, vertices, faces, texture maps, influences, keys, level-of-detail
// collapse ids), and nothing left over at the end. It allocates nothing in proportion to a count.
// On refusal `why` holds a short reason naming the offending part ("submesh 2: face 7 names vertex
// 90 of 18").

#include <cstddef>
#include <string>

namespace calcheck {

// The format version the generator writes and the check knows.
constexpr unsigned kVersion = 1100;
// The renderer draws with 16-bit indices: a submesh never holds more vertices.
constexpr int kMaxSubmeshVertices = 65536;
// Far above any generated model file (the largest is about 60 KB).
constexpr std::size_t kMaxModelFileBytes = 16u << 20;

// A skeleton: bone names, parents before children, child lists that agree with the parents.
// boneCount gets the number of bones on success.
bool checkSkeleton(const std::string& bytes, int& boneCount, std::string& why);
// A mesh whose influences name bones of a skeleton of boneCount bones. Meshes with springs are
// refused: the generator never writes them.
bool checkMesh(const std::string& bytes, int boneCount, std::string& why);
// An animation whose tracks name bones of a skeleton of boneCount bones.
bool checkAnimation(const std::string& bytes, int boneCount, std::string& why);
// A material: colours, shininess and its texture maps' names.
bool checkMaterial(const std::string& bytes, std::string& why);

} // namespace calcheck
