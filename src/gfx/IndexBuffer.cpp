/*
 * Keeps indices in a GL buffer object, filled in one of two ways. A Stream buffer is written
 * straight into mapped GL memory between Lock and Unlock; other usages write to the copy in
 * system_, which Upload or UploadRange then sends. SetNumIndices comes first, since the count
 * sizes both paths, and Bind asserts valid_, which the sending step sets.
 */
#include "gfx/IndexBuffer.h"

#include "utils/Assert.h"

#include <GL/glew.h>

#include <algorithm>

namespace {
GLenum indexUsageEnum(int usage)
{
    switch (usage) {
    case IndexBuffer::Dynamic:
        return GL_DYNAMIC_DRAW_ARB;
    case IndexBuffer::Stream:
        return GL_STREAM_DRAW_ARB;
    default:
        return GL_STATIC_DRAW_ARB;
    }
}

GLenum typeEnum(int size)
{
    switch (size) {
    case 1:
        return GL_UNSIGNED_BYTE;
    case 2:
        return GL_UNSIGNED_SHORT;
    case 4:
        return GL_UNSIGNED_INT;
    default:
        QB_FATAL("index size must be 1, 2 or 4");
    }
}
} // namespace

IndexBuffer::IndexBuffer(int usage, int indexSize) : usage_(usage), indexSize_(indexSize)
{
    glUsage_ = indexUsageEnum(usage);
    glType_ = typeEnum(indexSize);
    QB_ASSERT(GLEW_ARB_vertex_buffer_object);
    GLuint n = 0;
    glGenBuffersARB(1, &n);
    name_ = n;
}

IndexBuffer::~IndexBuffer()
{
    GLuint n = name_;
    if (n && GLEW_ARB_vertex_buffer_object)
        glDeleteBuffersARB(1, &n);
}

void IndexBuffer::SetNumIndices(int n)
{
    count_ = n;
    // A Stream buffer just notes the count here; Lock sizes its store.
    if (usage_ == Stream)
        return;
    sizeBytes_ = n * indexSize_;
    // Earlier indices are not kept: the copy restarts zero-filled, and a negative count leaves it
    // empty. Six 2-byte indices take 12 bytes.
    system_.assign(static_cast<size_t>(std::max(sizeBytes_, 0)), 0);
    valid_ = false;
}

void* IndexBuffer::Lock()
{
    locked_ = true;
    if (usage_ != Stream)
        return system_.empty() ? nullptr : system_.data();
    const int bytes = count_ * indexSize_;
    if (bytes <= 0)
        return nullptr;
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, name_);
    // A buffer object has no store until it is specified; mapping one without a store fails.
    // Orphaning also spares the driver a wait for draws that still read the old indices.
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, bytes, nullptr, GL_STREAM_DRAW_ARB);
    sizeBytes_ = bytes;
    return glMapBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB);
}

void IndexBuffer::Unlock()
{
    // For other usages nothing was mapped, so Unlock just clears the flag and the data still needs
    // an upload.
    if (usage_ == Stream && locked_ && sizeBytes_ > 0) {
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, name_);
        glUnmapBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        valid_ = true;
    }
    locked_ = false;
}

void IndexBuffer::Upload()
{
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, name_);
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(count_) * indexSize_,
                    system_.empty() ? nullptr : system_.data(), glUsage_);
    valid_ = true;
}

void IndexBuffer::UploadRange(int first, int count)
{
    QB_ASSERT(first >= 0 && count >= 0 && first + count <= count_);
    valid_ = true;
    // The range becomes the whole store. With 2-byte indices, first = 6 and count = 3 send bytes
    // 12 to 17 to offsets 0 to 5, so a draw starts at offset 0, not 12.
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, name_);
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(count) * indexSize_,
                    system_.empty() ? nullptr : system_.data() + static_cast<size_t>(first) * indexSize_, glUsage_);
}

void IndexBuffer::Bind() const
{
    QB_ASSERT(valid_);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, name_);
}

void IndexBuffer::Unbind() const
{
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}
