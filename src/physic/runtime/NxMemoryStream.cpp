#include "physic/runtime/NxMemoryStream.h"

#include <cstring>

using namespace nx;

MemoryWriteBuffer::~MemoryWriteBuffer()
{
    delete[] data;
}

NxStream& MemoryWriteBuffer::storeBuffer(const void* buffer, NxU32 size)
{
    if (size == 0)
        return *this;
    if (static_cast<uint64_t>(currentSize) + size > maxSize) {
        // Grow by at least a page, so a cooked mesh of a few kilobytes needs one or two allocations.
        maxSize = currentSize + size + 4096;
        NxU8* grown = new NxU8[maxSize];
        if (currentSize)
            std::memcpy(grown, data, currentSize);
        delete[] data;
        data = grown;
    }
    std::memcpy(data + currentSize, buffer, size);
    currentSize += size;
    return *this;
}

void MemoryReadBuffer::readBuffer(void* dest, NxU32 size) const
{
    const size_t available = pos_ < end_ ? end_ - pos_ : 0;
    const size_t n = size < available ? size : available;
    if (n)
        std::memcpy(dest, buffer_ + pos_, n);
    if (n < size)
        std::memset(static_cast<NxU8*>(dest) + n, 0, size - n);
    pos_ += n;
}
