#pragma once
// Indices on an OpenGL element buffer object. Static and dynamic buffers are filled through a
// zero-filled system copy (Lock/Unlock) and uploaded explicitly with Upload before the first
// draw; stream buffers are written straight into the mapped store. Needs a current GL context
// with ARB_vertex_buffer_object (fatal otherwise).

#include "utils/Referenced.h"

#include <vector>

class IndexBuffer : public Referenced {
  public:
    enum Usage { Static = 0, Dynamic = 1, Stream = 2 };

    // indexSize: 1, 2 or 4 bytes.
    IndexBuffer(int usage, int indexSize);
    ~IndexBuffer() override;
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    // Sets the count. Except for stream buffers the system copy is reallocated zero-filled and
    // the buffer needs a new Upload.
    void SetNumIndices(int n);
    int GetNumIndices() const { return count_; }
    int GetIndexSize() const { return indexSize_; }
    unsigned int GetIndexType() const { return glType_; }
    unsigned int GetName() const { return name_; }
    bool IsValid() const { return valid_; }

    // The system copy; a stream buffer's store is (re)specified for the current count and
    // mapped write-only.
    void* Lock();
    void Unlock();
    bool IsLocked() const { return locked_; }

    // Specifies the store from the whole system copy.
    void Upload();
    // Specifies the store from count indices of the system copy starting at first.
    void UploadRange(int first, int count);

    // Binds to GL_ELEMENT_ARRAY_BUFFER; fatal before the first upload.
    void Bind() const;
    void Unbind() const;

  private:
    int count_ = 0;
    std::vector<unsigned char> system_;
    bool locked_ = false;
    int usage_;
    int indexSize_;
    unsigned int name_ = 0;
    unsigned int glUsage_ = 0;
    unsigned int glType_ = 0;
    int sizeBytes_ = 0;
    bool valid_ = false;
};
