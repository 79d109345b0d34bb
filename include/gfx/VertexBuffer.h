#pragma once
// Vertices on an OpenGL array buffer object, laid out by a VertexDescription. Static and dynamic
// buffers are written through a system copy (Lock, write, Unlock, then Invalidate or MarkDirty)
// and upload only what changed on the next draw; stream buffers have no system copy and are
// written straight into a freshly orphaned, mapped store at every Lock. A technique picks the
// components a draw uses with SelectComponents. Needs a current GL context with
// ARB_vertex_buffer_object (fatal otherwise).

#include "gfx/VertexDescription.h"
#include "utils/Referenced.h"

#include <cstdint>
#include <vector>

class IndexBuffer;

class VertexBuffer : public Referenced {
  public:
    enum Usage { Static = 0, Dynamic = 1, Stream = 2 };

    explicit VertexBuffer(int usage);
    ~VertexBuffer() override;
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Rebuilds the component table; a component of type 8-11 is fatal. The description must
    // outlive the buffer (descriptions are function-local statics).
    void SetVertexDescription(const VertexDescription* description);
    const VertexDescription* GetVertexDescription() const { return description_; }

    // Resizes (the process-wide byte total follows). Static/dynamic buffers get a new system copy
    // (undefined contents) that is wholly uploaded on the next draw.
    void SetNumVertices(int n);
    int GetNumVertices() const { return count_; }
    int GetSizeBytes() const { return sizeBytes_; }
    int GetUsage() const { return usage_; }
    unsigned int GetName() const { return name_; }

    // The system copy, or for a stream buffer the mapped, orphaned store.
    void* Lock();
    void Unlock();
    bool IsLocked() const { return bVtxLocked_; }
    // The whole buffer is uploaded on the next draw.
    void Invalidate();
    // Vertices first..end (exclusive) are uploaded on the next draw.
    void MarkDirty(int first, int end);
    bool IsDirty() const { return dirty_; }

    // Not owned; null detaches.
    void SetIndexBuffer(IndexBuffer* ib) { indexBuffer_ = ib; }
    IndexBuffer* GetIndexBuffer() const { return indexBuffer_; }

    // The next draw uses mask AND the bits the description has.
    void SelectComponents(int mask);
    int GetSelectedComponents() const { return iCompMask_; }
    int GetAvailableComponents() const { return availableMask_; }

    void SetPrimitiveType(unsigned int primitive) { primitive_ = primitive; }
    unsigned int GetPrimitiveType() const { return primitive_; }

    // Draws vertices (or, with an attached index buffer holding indices, indices) first..end.
    // Nothing happens when first >= end. Drawing a locked buffer, with nothing selected, or a
    // range past the vertices is fatal.
    void Render(int first, int end);
    // The whole buffer: all indices of the attached index buffer, else all vertices.
    void Render();

    // Bytes held by all vertex buffers of the process (the "VB Size" statistic).
    static int64_t GetTotalBytes();
    // GL name of the buffer whose array pointers were set last (0: none, or its buffer is gone).
    // Every draw sets its own pointers again, so other code may set pointers of its own.
    static unsigned int GetArrayStateOwner();
    static void ForgetArrayState();

  private:
    struct Entry {
        unsigned int glType;
        int elements;
        int offset;
        int bit;
    };
    void setArrayPointers();
    void sync();

    std::vector<unsigned char> system_;
    IndexBuffer* indexBuffer_ = nullptr;
    int count_ = 0;
    const VertexDescription* description_ = nullptr;
    int iCompMask_ = 0;
    bool bVtxLocked_ = false;
    int usage_;
    unsigned int glUsage_;
    unsigned int name_ = 0;
    bool fullUpload_ = false;
    int sizeBytes_ = 0;
    unsigned int primitive_;
    bool dirty_ = false;
    int dirtyFirst_ = 0;
    int dirtyEnd_ = 0;
    bool componentsChanged_ = false;
    int availableMask_ = 0;
    std::vector<Entry> table_;
};

// Typed access to the vertices of a buffer whose description is T::GetVertexDescription():
// locks on construction, unlocks on destruction. Writers then Invalidate or MarkDirty.
template <class T> class VertexAccessor {
  public:
    explicit VertexAccessor(VertexBuffer* vb) : vb_(vb)
    {
        QB_ASSERT(&T::GetVertexDescription() == vb->GetVertexDescription());
        base_ = static_cast<unsigned char*>(vb->Lock());
    }
    ~VertexAccessor() { vb_->Unlock(); }
    VertexAccessor(const VertexAccessor&) = delete;
    VertexAccessor& operator=(const VertexAccessor&) = delete;

    T& operator[](int i)
    {
        QB_ASSERT(i < vb_->GetNumVertices());
        return *reinterpret_cast<T*>(base_ + static_cast<size_t>(i) * sizeof(T));
    }

  private:
    VertexBuffer* vb_;
    unsigned char* base_;
};
