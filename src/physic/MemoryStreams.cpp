/*
 * Memory streams that take a cooked mesh from the runtime and hand it back. Typed stores all go
 * through storeBuffer, which grows the array as needed; typed reads copy from a cursor and advance
 * it. Values lie unpadded in native byte order, so reads must repeat the types and order of the
 * writes.
 */
#include "physic/MemoryStreams.h"

#include <cstring>

MemoryWriteBuffer::~MemoryWriteBuffer()
{
    delete[] data;
}

nx::NxStream& MemoryWriteBuffer::storeByte(nx::NxU8 b)
{
    return storeBuffer(&b, sizeof b);
}
nx::NxStream& MemoryWriteBuffer::storeWord(nx::NxU16 w)
{
    return storeBuffer(&w, sizeof w);
}
nx::NxStream& MemoryWriteBuffer::storeDword(nx::NxU32 d)
{
    return storeBuffer(&d, sizeof d);
}
nx::NxStream& MemoryWriteBuffer::storeFloat(nx::NxF32 f)
{
    return storeBuffer(&f, sizeof f);
}
nx::NxStream& MemoryWriteBuffer::storeDouble(nx::NxF64 f)
{
    return storeBuffer(&f, sizeof f);
}

nx::NxStream& MemoryWriteBuffer::storeBuffer(const void* buffer, nx::NxU32 size)
{
    if (size == 0)
        return *this;
    // With both sizes at 0, storing 4 bytes allocates 4100, and later stores fit until those are
    // used up.
    if (currentSize + size > maxSize) {
        // Growing by a page beyond the need keeps a cooked mesh of a few kilobytes to one or two
        // allocations.
        maxSize = currentSize + size + 4096;
        nx::NxU8* grown = new nx::NxU8[maxSize];
        if (data)
            std::memcpy(grown, data, currentSize);
        // Growing moves the bytes, so a copy of data taken before a store may dangle.
        delete[] data;
        data = grown;
    }
    std::memcpy(data + currentSize, buffer, size);
    currentSize += size;
    return *this;
}

namespace {
template <typename T> T readValue(const nx::NxU8*& cursor)
{
    T v;
    // Copied rather than dereferenced, because the cursor may be unaligned for T.
    std::memcpy(&v, cursor, sizeof v);
    cursor += sizeof v;
    return v;
}
} // namespace

nx::NxU8 MemoryReadBuffer::readByte() const
{
    return readValue<nx::NxU8>(buffer_);
}
nx::NxU16 MemoryReadBuffer::readWord() const
{
    return readValue<nx::NxU16>(buffer_);
}
nx::NxU32 MemoryReadBuffer::readDword() const
{
    return readValue<nx::NxU32>(buffer_);
}
nx::NxF32 MemoryReadBuffer::readFloat() const
{
    return readValue<nx::NxF32>(buffer_);
}
nx::NxF64 MemoryReadBuffer::readDouble() const
{
    return readValue<nx::NxF64>(buffer_);
}

// Const although it advances the cursor, like the typed reads, so one stream cannot be read twice
// from the start.
void MemoryReadBuffer::readBuffer(void* buffer, nx::NxU32 size) const
{
    std::memcpy(buffer, buffer_, size);
    buffer_ += size;
}
