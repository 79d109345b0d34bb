#pragma once
// Byte streams in memory for cooking: a cooked mesh is written into a MemoryWriteBuffer and the
// SDK creates the mesh back from a MemoryReadBuffer over the written bytes. Values are stored
// little-endian (the machine's order), back to back.

#include "physic/runtime/NxStream.h"

// An append-only buffer owning its bytes; it cannot be read (reads give 0 and copy nothing).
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

    nx::NxStream& storeByte(nx::NxU8 b) override;
    nx::NxStream& storeWord(nx::NxU16 w) override;
    nx::NxStream& storeDword(nx::NxU32 d) override;
    nx::NxStream& storeFloat(nx::NxF32 f) override;
    nx::NxStream& storeDouble(nx::NxF64 f) override;
    // Grows the storage to what is written plus 4096 bytes whenever it runs out.
    nx::NxStream& storeBuffer(const void* buffer, nx::NxU32 size) override;

    nx::NxU32 currentSize = 0; // bytes written
    nx::NxU32 maxSize = 0;     // bytes allocated
    nx::NxU8* data = nullptr;  // null until the first store
};

// A read cursor into bytes owned by someone else; stores do nothing. There are no bounds: it
// reads complete cooked data written by a MemoryWriteBuffer.
class MemoryReadBuffer : public nx::NxStream {
  public:
    explicit MemoryReadBuffer(const nx::NxU8* data) : buffer_(data) {}

    nx::NxU8 readByte() const override;
    nx::NxU16 readWord() const override;
    nx::NxU32 readDword() const override;
    nx::NxF32 readFloat() const override;
    nx::NxF64 readDouble() const override;
    void readBuffer(void* buffer, nx::NxU32 size) const override;

    nx::NxStream& storeByte(nx::NxU8) override { return *this; }
    nx::NxStream& storeWord(nx::NxU16) override { return *this; }
    nx::NxStream& storeDword(nx::NxU32) override { return *this; }
    nx::NxStream& storeFloat(nx::NxF32) override { return *this; }
    nx::NxStream& storeDouble(nx::NxF64) override { return *this; }
    nx::NxStream& storeBuffer(const void*, nx::NxU32) override { return *this; }

  private:
    mutable const nx::NxU8* buffer_;
};
