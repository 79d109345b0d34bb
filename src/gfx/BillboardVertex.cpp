/*
 * Describes the billboard vertex to the vertex buffer code and makes quad buffers that use it.
 */
#include "gfx/BillboardVertex.h"

#include "gfx/VertexBuffer.h"
#include "gfx/VertexDescription.h"
#include "utils/Assert.h"

#include <GL/glew.h>

// The order of the Add calls is the byte layout, so it must follow the struct's members.
const VertexDescription& BillboardVertex::GetVertexDescription()
{
    static VertexDescription d;
    static const bool built = [] {
        d.Add(VertexComponent::Position3D()).Add(VertexComponent::TexCoord2D0()).Add(VertexComponent::TexCoord2D1());
        // Typed access writes whole structs: the struct must be exactly the described bytes.
        QB_ASSERT(sizeof(BillboardVertex) == d.GetSize());
        return true;
    }();
    (void)built;
    return d;
}

RefPtr<VertexBuffer> newBillboardBuffer(int usage)
{
    RefPtr<VertexBuffer> vb(new VertexBuffer(usage));
    // The buffer is given the address of a static, which outlives it.
    vb->SetVertexDescription(&BillboardVertex::GetVertexDescription());
    vb->SetPrimitiveType(GL_QUADS);
    return vb;
}
