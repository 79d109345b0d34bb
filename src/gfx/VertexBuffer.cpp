/*
 * Keeps vertices in a GL buffer object and draws them through the client arrays, with an index
 * buffer when one is attached. A description is turned into a table of array entries, and the
 * vertex count then fixes the size of the store. Static and dynamic buffers are filled in system
 * memory and copied to GL at the next draw by sync, while stream buffers are written straight into
 * mapped GL memory. SetVertexDescription must therefore come before SetNumVertices, and Unlock
 * before Render. The byte total and the array owner are shared by all buffers.
 */
#include "gfx/VertexBuffer.h"

#include "gfx/GpuQuirks.h"
#include "gfx/IndexBuffer.h"
#include "utils/Assert.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <algorithm>
#include <atomic>

namespace {

// SetNumVertices takes a buffer's old size out before adding the new one, and the destructor takes
// out the last, so growing from 3200 to 6400 bytes adds 3200.
std::atomic<int64_t> g_totalBytes{0};
// The buffer whose arrays are set; a following draw of the same buffer need not set them again.
GLuint g_arrayOwner = 0;

GLenum usageEnum(int usage)
{
    switch (usage) {
    case VertexBuffer::Dynamic:
        return GL_DYNAMIC_DRAW_ARB;
    case VertexBuffer::Stream:
        return GL_STREAM_DRAW_ARB;
    default:
        return GL_STATIC_DRAW_ARB;
    }
}

// The fixed-function texture units, read by detectGpuQuirks at start-up (and here when a buffer is
// drawn before that, as in tools and tests).
int textureUnits()
{
    if (maxTextureUnits <= 0)
        detectGpuQuirks();
    return maxTextureUnits;
}

int texUnitOf(int bit)
{
    switch (bit) {
    case VertexComponent::TexCoord0Bit:
        return 0;
    case VertexComponent::TexCoord1Bit:
        return 1;
    case VertexComponent::TexCoord2Bit:
        return 2;
    case VertexComponent::TexCoord3Bit:
        return 3;
    default:
        return -1;
    }
}

// Generic attribute index 0..8 of an attribute bit, -1 for other bits.
int attribOf(int bit)
{
    for (int i = 0; i <= 8; ++i)
        if (bit == (VertexComponent::Attrib0Bit << i))
            return i;
    return -1;
}

// Enables or disables the client arrays of the selected bits.
void setClientArrays(int mask, bool on)
{
    auto client = [on](GLenum array) { on ? glEnableClientState(array) : glDisableClientState(array); };
    if (mask & VertexComponent::PositionBit)
        client(GL_VERTEX_ARRAY);
    if (mask & VertexComponent::NormalBit)
        client(GL_NORMAL_ARRAY);
    if (mask & VertexComponent::ColourBit)
        client(GL_COLOR_ARRAY);
    if (mask & VertexComponent::SecondaryColourBit)
        client(GL_SECONDARY_COLOR_ARRAY_EXT);
    for (int unit = 0; unit < 4; ++unit) {
        if (!(mask & (VertexComponent::TexCoord0Bit << unit)))
            continue;
        // The texture coordinate array belongs to the client-active unit, so the unit is chosen
        // before the switch; unit 0 is made active again at the end.
        glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
        client(GL_TEXTURE_COORD_ARRAY);
    }
    // Attribute 0 aliases the position and has no array of its own to switch.
    for (int a = 1; a <= 8; ++a) {
        if (!(mask & (VertexComponent::Attrib0Bit << a)))
            continue;
        on ? glEnableVertexAttribArrayARB(a) : glDisableVertexAttribArrayARB(a);
    }
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
}

const GLvoid* offsetPtr(size_t bytes)
{
    return reinterpret_cast<const GLvoid*>(bytes);
}

} // namespace

VertexBuffer::VertexBuffer(int usage) : usage_(usage), glUsage_(usageEnum(usage)), primitive_(GL_TRIANGLES)
{
    QB_ASSERT(GLEW_ARB_vertex_buffer_object);
    GLuint n = 0;
    glGenBuffersARB(1, &n);
    name_ = n;
}

VertexBuffer::~VertexBuffer()
{
    g_totalBytes -= sizeBytes_;
    // A later buffer may get this GL name again; it must not be taken for the one whose array
    // pointers are set.
    if (g_arrayOwner == name_)
        g_arrayOwner = 0;
    GLuint n = name_;
    if (n && GLEW_ARB_vertex_buffer_object)
        glDeleteBuffersARB(1, &n);
}

int64_t VertexBuffer::GetTotalBytes()
{
    return g_totalBytes.load();
}
unsigned int VertexBuffer::GetArrayStateOwner()
{
    return g_arrayOwner;
}
void VertexBuffer::ForgetArrayState()
{
    g_arrayOwner = 0;
}

void VertexBuffer::SetVertexDescription(const VertexDescription* description)
{
    // Only the pointer is kept, and later calls read the stride from it, so the description must
    // stay alive while the buffer uses it. Null leaves an empty table and a stride of 0.
    description_ = description;
    table_.clear();
    availableMask_ = 0;
    if (!description)
        return;
    int offset = 0;
    for (int i = 0; i < description->NumComponents(); ++i) {
        const VertexComponent& c = description->GetComponent(i);
        const int type = c.GetType();
        Entry e;
        if (type >= VertexComponent::Float1 && type <= VertexComponent::Float4) {
            e.glType = GL_FLOAT;
            e.elements = type - VertexComponent::Float1 + 1;
        } else if (type >= VertexComponent::Byte1 && type <= VertexComponent::Byte4) {
            e.glType = GL_BYTE;
            e.elements = type - VertexComponent::Byte1 + 1;
        } else {
            QB_FATAL("ERROR: Unknown ComponentType");
        }
        // Offsets are running sums in the order of the description: Position3D, Normal and
        // TexCoord2D0 land at 0, 12 and 24, with a stride of 32.
        e.offset = offset;
        e.bit = c.GetBit();
        offset += c.GetSize();
        availableMask_ |= c.GetBit();
        table_.push_back(e);
    }
    // The arrays of this buffer now have another layout.
    if (g_arrayOwner == name_)
        g_arrayOwner = 0;
}

void VertexBuffer::SetNumVertices(int n)
{
    g_totalBytes -= sizeBytes_;
    system_.clear();
    system_.shrink_to_fit();
    count_ = n;
    // Without a description the stride is 0, so the store has no bytes. 100 vertices of 32 bytes
    // make 3200.
    const int stride = description_ ? description_->GetSize() : 0;
    sizeBytes_ = stride * n;
    g_totalBytes += sizeBytes_;
    // The store has to be allocated anew, because glBufferSubDataARB cannot change its size.
    fullUpload_ = true;
    if (usage_ == Stream)
        return;
    system_.resize(static_cast<size_t>(std::max(sizeBytes_, 0)));
    MarkDirty(0, n);
    componentsChanged_ = true;
}

// Returns the system copy, or for a stream buffer the mapped store, which is write-only and starts
// with undefined contents, so the caller must fill what it will draw. Null comes back for an empty
// buffer or a failed mapping. Lock marks nothing dirty: changes to a system copy that has already
// been uploaded reach GL only after MarkDirty or Invalidate.
void* VertexBuffer::Lock()
{
    bVtxLocked_ = true;
    if (usage_ != Stream || sizeBytes_ == 0)
        return system_.empty() ? nullptr : system_.data();
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, name_);
    // Orphan the store: the driver need not wait for draws that still read the old vertices.
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, sizeBytes_, nullptr, GL_STREAM_DRAW_ARB);
    return glMapBufferARB(GL_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB);
}

void VertexBuffer::Unlock()
{
    if (usage_ == Stream && bVtxLocked_ && sizeBytes_ > 0) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, name_);
        glUnmapBufferARB(GL_ARRAY_BUFFER_ARB);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    }
    bVtxLocked_ = false;
}

void VertexBuffer::Invalidate()
{
    MarkDirty(0, count_);
}

// Widens one range rather than keeping a list. Marks of 10 to 15 and 40 to 50 become 10 to 50, so
// the untouched vertices between them are sent too. end is exclusive.
void VertexBuffer::MarkDirty(int first, int end)
{
    if (!dirty_) {
        dirtyFirst_ = first;
        dirtyEnd_ = end;
    } else {
        dirtyFirst_ = std::min(dirtyFirst_, first);
        dirtyEnd_ = std::max(dirtyEnd_, end);
    }
    dirty_ = true;
}

void VertexBuffer::SelectComponents(int mask)
{
    // Bits the layout lacks are dropped, since their arrays would have no pointer into this
    // buffer.
    const int selected = mask & availableMask_;
    componentsChanged_ = selected != iCompMask_;
    iCompMask_ = selected;
}

void VertexBuffer::Render()
{
    const int n = indexBuffer_ ? indexBuffer_->GetNumIndices() : count_;
    Render(0, n);
}

void VertexBuffer::setArrayPointers()
{
    // The pointer calls record the buffer bound at that moment, so the bind has to come first. The
    // offsets stay valid when sync then replaces the contents of the same buffer.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, name_);
    const GLsizei stride = description_ ? description_->GetSize() : 0;
    for (const Entry& e : table_) {
        const GLvoid* at = offsetPtr(static_cast<size_t>(e.offset));
        const int unit = texUnitOf(e.bit);
        const int attrib = attribOf(e.bit);
        if (e.bit == VertexComponent::PositionBit) {
            glVertexPointer(e.elements, e.glType, stride, at);
        } else if (e.bit == VertexComponent::NormalBit) {
            glNormalPointer(e.glType, stride, at);
        } else if (e.bit == VertexComponent::ColourBit) {
            glColorPointer(e.elements, e.glType, stride, at);
        } else if (e.bit == VertexComponent::SecondaryColourBit) {
            QB_ASSERT(GLEW_EXT_secondary_color && "Secondary color not supported!");
            glSecondaryColorPointerEXT(e.elements, e.glType, stride, const_cast<GLvoid*>(at));
        } else if (unit >= 0) {
            if (unit >= 2)
                QB_ASSERT(textureUnits() > 2 && "Requesting more texture units than available!");
            glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
            glTexCoordPointer(e.elements, e.glType, stride, at);
            glClientActiveTextureARB(GL_TEXTURE0_ARB);
        } else if (attrib >= 0) {
            glVertexAttribPointerARB(attrib, e.elements, e.glType, GL_FALSE, stride, at);
        } else if (e.bit != VertexComponent::NoArrayBit) {
            QB_FATAL("ERROR: Invalid Component!");
        }
    }
    g_arrayOwner = name_;
}

void VertexBuffer::sync()
{
    QB_PROFILE("VertexBuffer_Sync");
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, name_);
    dirty_ = false;
    if (usage_ != Stream) {
        const int stride = description_ ? description_->GetSize() : 0;
        if (fullUpload_) {
            glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(stride) * count_,
                            system_.empty() ? nullptr : system_.data(), glUsage_);
            fullUpload_ = false;
        } else {
            // The marked range may reach past the buffer, so it is cut to 0..count_. With a stride
            // of 32, vertices 10 to 15 become 160 bytes at offset 320.
            const int first = std::max(dirtyFirst_, 0);
            const int end = std::min(dirtyEnd_, count_);
            if (end > first)
                glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLintptrARB>(first) * stride,
                                   static_cast<GLsizeiptrARB>(end - first) * stride,
                                   system_.data() + static_cast<size_t>(first) * stride);
        }
    }
    dirtyFirst_ = count_;
    dirtyEnd_ = 0;
}

// first and end count indices with an index buffer that holds some, and vertices otherwise; end is
// exclusive. Pending changes are uploaded before the draw, and the arrays are switched on just for
// its duration.
void VertexBuffer::Render(int first, int end)
{
    if (first >= end)
        return;
    QB_ASSERT(!bVtxLocked_ && "Unlock before render!");
    QB_ASSERT(iCompMask_ && "Not components select for rendering!");

    // Always: models and the terrain set array pointers of their own between two draws of a
    // buffer, and a draw with their pointers shows their vertices, or nothing.
    setArrayPointers();
    if (dirty_)
        sync();

    // A description set after SelectComponents may lack some of the selected bits.
    iCompMask_ &= availableMask_;
    setClientArrays(iCompMask_, true);

    if (indexBuffer_ && indexBuffer_->GetNumIndices() > 0) {
        indexBuffer_->Bind();
        const int n = std::min(end - first, indexBuffer_->GetNumIndices());
        glDrawElements(primitive_, n, indexBuffer_->GetIndexType(),
                       offsetPtr(static_cast<size_t>(first) * indexBuffer_->GetIndexSize()));
        indexBuffer_->Unbind();
    } else {
        // With 100 vertices, a range of 90 to 120 draws the last 10, and 120 to 130 shrinks to an
        // empty draw.
        const int e = std::min(end, count_);
        const int s = std::min(first, e);
        QB_ASSERT(s <= count_ && e <= count_ && "Render range exceeds VertexBuffer size!!");
        glDrawArrays(primitive_, s, e - s);
    }

    // Arrays left on would be read by later draws of other code, and a buffer left bound would
    // turn their client-memory pointers into offsets.
    setClientArrays(iCompMask_, false);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}
