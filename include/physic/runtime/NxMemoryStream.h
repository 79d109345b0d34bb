#pragma once
// Memory streams for cooked meshes: the runtime cooks a mesh into a write stream and makes the
// mesh from a read stream over those bytes.

#include "physic/runtime/NxStream.h"

#include <cstddef>
#include <cstdint>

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
