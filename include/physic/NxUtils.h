#pragma once
// Memory streams for cooked meshes, and the reference meshes: static collision geometry read from
// small text files under the media folder "referenceobj/" in a subset of the OBJ format.
//
// Reference mesh file, one statement per line (any length):
//   v x y z    a vertex; every vertex line of the file counts, numbered from 1 in file order
//   g name     starts a group (its first word is the name)
//   f a b c    a triangle of three vertex numbers, taken from the wanted group's "g" line on to
//              the end of the file (later groups included)
// Anything else (normals, texture coordinates, comments, "f 1/2/3 ...") is ignored; first words
// compare exactly.

#include "physic/runtime/NxStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nx {
class NxPhysicsSDK;
struct NxTriangleMeshShapeDesc;
} // namespace nx

// Append-only byte buffer owning its storage. A write stream cannot be read (reads give 0).
class MemoryWriteBuffer : public nx::NxStream {
  public:
    MemoryWriteBuffer() = default;
    ~MemoryWriteBuffer() override;
    MemoryWriteBuffer(const MemoryWriteBuffer&) = delete;
    MemoryWriteBuffer& operator=(const MemoryWriteBuffer&) = delete;

    nx::NxU8 readByte() const override { return 0; }
    nx::NxU16 readWord() const override { return 0; }
    nx::NxU32 readDword() const override { return 0; }
    nx::NxF32 readFloat() const override { return 0; }
    nx::NxF64 readDouble() const override { return 0; }
    void readBuffer(void*, nx::NxU32) const override {}

    nx::NxStream& storeByte(nx::NxU8 b) override { return storeBuffer(&b, sizeof b); }
    nx::NxStream& storeWord(nx::NxU16 w) override { return storeBuffer(&w, sizeof w); }
    nx::NxStream& storeDword(nx::NxU32 d) override { return storeBuffer(&d, sizeof d); }
    nx::NxStream& storeFloat(nx::NxF32 f) override { return storeBuffer(&f, sizeof f); }
    nx::NxStream& storeDouble(nx::NxF64 f) override { return storeBuffer(&f, sizeof f); }
    // Grows to written + size + 4096 bytes when the data would not fit.
    nx::NxStream& storeBuffer(const void* buffer, nx::NxU32 size) override;

    nx::NxU32 currentSize = 0; // bytes written
    nx::NxU32 maxSize = 0;     // bytes allocated
    nx::NxU8* data = nullptr;  // null until the first store
};

// Read cursor over bytes someone else owns. Stores do nothing. Reads past the given size (when one
// is given) yield zeros.
class MemoryReadBuffer : public nx::NxStream {
  public:
    explicit MemoryReadBuffer(const nx::NxU8* data, size_t size = SIZE_MAX) : buffer_(data), end_(size) {}

    nx::NxU8 readByte() const override { return read<nx::NxU8>(); }
    nx::NxU16 readWord() const override { return read<nx::NxU16>(); }
    nx::NxU32 readDword() const override { return read<nx::NxU32>(); }
    nx::NxF32 readFloat() const override { return read<nx::NxF32>(); }
    nx::NxF64 readDouble() const override { return read<nx::NxF64>(); }
    void readBuffer(void* dest, nx::NxU32 size) const override;

    nx::NxStream& storeByte(nx::NxU8) override { return *this; }
    nx::NxStream& storeWord(nx::NxU16) override { return *this; }
    nx::NxStream& storeDword(nx::NxU32) override { return *this; }
    nx::NxStream& storeFloat(nx::NxF32) override { return *this; }
    nx::NxStream& storeDouble(nx::NxF64) override { return *this; }
    nx::NxStream& storeBuffer(const void*, nx::NxU32) override { return *this; }

    size_t position() const { return pos_; }

  private:
    template <class T> T read() const
    {
        T value{};
        readBuffer(&value, sizeof value);
        return value;
    }

    const nx::NxU8* buffer_;
    size_t end_;
    mutable size_t pos_ = 0;
};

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
