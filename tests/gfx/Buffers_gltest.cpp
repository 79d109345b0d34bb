/*
 * Fills small vertex and index buffers, draws them into the test window and reads single pixels
 * back to see which vertices and colours reached the screen. Most tests share one scene, a left
 * and a right quad of 28-byte coloured vertices, so a wrong range, a stale upload or a wrong array
 * pointer shows as a wrong colour in one half. Contents are written on the client side first and
 * reach GL at a later upload or draw. The last two tests cover the record of whose arrays are
 * currently set in GL, which is shared by all vertex buffers.
 */
#include "GfxGLTest.h"

#include "gfx/GeoChunk.h"
#include "gfx/IndexBuffer.h"
#include "gfx/VertexBuffer.h"
#include "gfx/VertexComposer.h"

#include <cstring>

using namespace gfxtest;

namespace {

// Seven packed floats, 28 bytes. The fields must stay in the order in which the description adds
// its components, position and then colour.
struct ColourVertex {
    float x, y, z;
    float r, g, b, a;
    static const VertexDescription& GetVertexDescription()
    {
        static VertexDescription d;
        // The description is static, so it is filled on the first call only. Without the test a
        // second call would add both components again and the size would no longer be 28.
        if (d.NumComponents() == 0)
            d.Add(VertexComponent::Position3D()).Add(VertexComponent::Colour());
        return d;
    }
};

struct BuffersGLTest : GLTest {
    // Two quads side by side in clip space: left half and right half of the window.
    static void fillQuads(VertexBuffer& vb, float r, float g, float b)
    {
        VertexAccessor<ColourVertex> v(&vb);
        const float xs[2][2] = {{-1.0f, 0.0f}, {0.0f, 1.0f}};
        // Quad q takes vertices q * 4 to q * 4 + 3, so corner 2 of the right quad is vertex 6 at
        // (1, 1). Ranges 0 to 4 and 4 to 8 therefore select one half each.
        for (int q = 0; q < 2; ++q) {
            const float x0 = xs[q][0], x1 = xs[q][1];
            const float corners[4][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}};
            for (int c = 0; c < 4; ++c)
                v[q * 4 + c] = ColourVertex{corners[c][0], corners[c][1], 0, r, g, b, 1};
        }
    }
    // A quarter of the width is clip x = -0.5, the middle of the left quad and well away from the
    // shared edge.
    Pixel left() const { return readPixel(info.width / 4, info.height / 2); }
    Pixel right() const { return readPixel(3 * info.width / 4, info.height / 2); }
};

const Pixel kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

} // namespace

TEST_F(BuffersGLTest, DescriptionsAndComponentTable)
{
    VertexComposer<ColourVertex>::Check();
    const VertexDescription& d = ColourVertex::GetVertexDescription();
    EXPECT_EQ(d.GetSize(), 28);
    EXPECT_EQ(d.GetMask(), VertexComponent::PositionBit | VertexComponent::ColourBit);
    EXPECT_EQ(&VertexComponent::Colour(), &VertexComponent::Colour()); // one object per kind
    EXPECT_EQ(VertexComponent::BoneWeights4().GetBit(), 0x200);
    EXPECT_EQ(VertexComponent::TexCoord1D3().GetName(), "1D texture coords, set 3");

    RefPtr<VertexBuffer> vb(new VertexBuffer(VertexBuffer::Static));
    vb->SetVertexDescription(&d);
    vb->SelectComponents(VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord0Bit);
    EXPECT_EQ(vb->GetSelectedComponents(), VertexComponent::PositionBit); // only what it has
}

TEST_F(BuffersGLTest, ByteTotalsFollowEveryBuffer)
{
    // Totals are compared with this starting value, as the counter is shared by all vertex buffers
    // in the process.
    const int64_t before = VertexBuffer::GetTotalBytes();
    {
        RefPtr<VertexBuffer> a(new VertexBuffer(VertexBuffer::Static));
        a->SetVertexDescription(&ColourVertex::GetVertexDescription());
        a->SetNumVertices(100);
        EXPECT_EQ(VertexBuffer::GetTotalBytes(), before + 2800);
        a->SetNumVertices(10);
        // Shrinking has to give bytes back: 10 vertices of 28 bytes leave 280 of the earlier 2800.
        EXPECT_EQ(VertexBuffer::GetTotalBytes(), before + 280);
        RefPtr<VertexBuffer> s(new VertexBuffer(VertexBuffer::Stream));
        s->SetVertexDescription(&ColourVertex::GetVertexDescription());
        s->SetNumVertices(1 << 16);
        EXPECT_EQ(VertexBuffer::GetTotalBytes(), before + 280 + 28 * 65536);
        // 280 + 1835008 bytes are about 1.75 MB, and the shift cuts that down to 1.
        EXPECT_EQ((VertexBuffer::GetTotalBytes() - before) >> 20, 1); // what "VB Size" shows, in MB
    }
    EXPECT_EQ(VertexBuffer::GetTotalBytes(), before);
}

TEST_F(BuffersGLTest, StaticBufferDrawsAndUploadsChangesOnTheNextDraw)
{
    RefPtr<VertexBuffer> vb(new VertexBuffer(VertexBuffer::Static));
    vb->SetVertexDescription(&ColourVertex::GetVertexDescription());
    vb->SetNumVertices(8);
    vb->SetPrimitiveType(GL_QUADS);
    fillQuads(*vb, 1, 0, 0);
    vb->Invalidate();
    vb->SelectComponents(VertexComponent::PositionBit | VertexComponent::ColourBit);

    // The end of a range is exclusive: 0 to 4 draws vertices 0 to 3.
    vb->Render(0, 4); // the left quad only
    EXPECT_TRUE(near(left(), kRed)) << str(left());
    EXPECT_TRUE(near(right(), kBlack)) << str(right());
    EXPECT_FALSE(vb->IsDirty());
    EXPECT_EQ(VertexBuffer::GetArrayStateOwner(), vb->GetName());

    fillQuads(*vb, 0, 1, 0);
    vb->Invalidate();
    vb->Render(); // all 8 vertices, new contents
    EXPECT_TRUE(near(left(), kGreen)) << str(left());
    EXPECT_TRUE(near(right(), kGreen)) << str(right());

    // Only the marked range goes up: the right quad turns red, the left stays green.
    {
        VertexAccessor<ColourVertex> v(vb.get());
        // All eight vertices turn red in the client copy, though only four get marked below. A
        // full upload would thus be seen as red on the left.
        for (int i = 0; i < 8; ++i)
            v[i].r = 1, v[i].g = 0;
    }
    vb->MarkDirty(4, 8);
    vb->Render();
    EXPECT_TRUE(near(left(), kGreen)) << str(left());
    EXPECT_TRUE(near(right(), kRed)) << str(right());

    // An empty range draws nothing and does not mind a lock.
    glClear(GL_COLOR_BUFFER_BIT);
    vb->Lock();
    vb->Render(5, 5);
    vb->Unlock();
    EXPECT_TRUE(near(left(), kBlack));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BuffersGLTest, IndexedDrawsClampToTheIndexCount)
{
    RefPtr<VertexBuffer> vb(new VertexBuffer(VertexBuffer::Dynamic));
    vb->SetVertexDescription(&ColourVertex::GetVertexDescription());
    vb->SetNumVertices(8);
    fillQuads(*vb, 1, 0, 0);
    vb->Invalidate();
    // The second argument is the index size in bytes, so the locked memory is written as uint16_t
    // here and as uint32_t for size 4.
    RefPtr<IndexBuffer> ib(new IndexBuffer(IndexBuffer::Static, 2));
    ib->SetNumIndices(12);
    auto* idx = static_cast<uint16_t*>(ib->Lock());
    // Each quad is split along its diagonal from corner 0 to corner 2; the second quad uses the
    // same pattern plus 4.
    const uint16_t tris[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    std::memcpy(idx, tris, sizeof tris);
    ib->Unlock();
    // Unlocking alone does not upload, so the buffer stays invalid until Upload.
    EXPECT_FALSE(ib->IsValid());
    ib->Upload();
    EXPECT_TRUE(ib->IsValid());

    GeoChunk chunk;
    chunk.vb_ = vb;
    chunk.ib_ = ib;
    // With an index buffer the range counts indices, not vertices: 0 to 6 covers 0, 1, 2, 0, 2, 3.
    chunk.first_ = 0;
    chunk.last_ = 6; // the first quad's two triangles
    DrawGeoChunk(chunk, VertexComponent::PositionBit | VertexComponent::ColourBit);
    EXPECT_TRUE(near(left(), kRed)) << str(left());
    EXPECT_TRUE(near(right(), kBlack)) << str(right());

    vb->Render(0, 100); // clamped to the 12 indices
    EXPECT_TRUE(near(right(), kRed)) << str(right());

    // Resizing zero-fills and needs a new upload.
    ib->SetNumIndices(3);
    EXPECT_FALSE(ib->IsValid());
    // This slot held 2 before the resize, so reading 0 shows that the old contents are gone.
    EXPECT_EQ(static_cast<uint16_t*>(ib->Lock())[2], 0);
    ib->Unlock();
}

TEST_F(BuffersGLTest, StreamBuffersWriteIntoTheMappedStore)
{
    RefPtr<VertexBuffer> vb(new VertexBuffer(VertexBuffer::Stream));
    vb->SetVertexDescription(&ColourVertex::GetVertexDescription());
    vb->SetNumVertices(8);
    vb->SetPrimitiveType(GL_QUADS);
    // The second round rewrites the same buffer in another colour, so green can only come from the
    // new contents.
    for (int round = 0; round < 2; ++round) {
        fillQuads(*vb, round == 0 ? 1.0f : 0.0f, round == 0 ? 0.0f : 1.0f, 0);
        vb->SelectComponents(VertexComponent::PositionBit | VertexComponent::ColourBit);
        vb->Render();
        EXPECT_TRUE(near(right(), round == 0 ? kRed : kGreen)) << round << str(right());
    }

    // A stream index buffer gets a store before it is mapped.
    RefPtr<IndexBuffer> ib(new IndexBuffer(IndexBuffer::Stream, 4));
    ib->SetNumIndices(4);
    auto* idx = static_cast<uint32_t*>(ib->Lock());
    ASSERT_NE(idx, nullptr);
    // Indices 4 to 7 name the right quad's corners, which leaves the left half black after the
    // clear.
    for (uint32_t i = 0; i < 4; ++i)
        idx[i] = 4 + i;
    ib->Unlock();
    glClear(GL_COLOR_BUFFER_BIT);
    fillQuads(*vb, 1, 0, 0);
    vb->SetIndexBuffer(ib.get());
    vb->Render();
    EXPECT_TRUE(near(left(), kBlack)) << str(left());
    EXPECT_TRUE(near(right(), kRed)) << str(right());
}

TEST_F(BuffersGLTest, DeletingTheBufferWhoseArraysAreSetForgetsThem)
{
    RefPtr<VertexBuffer> vb(new VertexBuffer(VertexBuffer::Static));
    vb->SetVertexDescription(&ColourVertex::GetVertexDescription());
    vb->SetNumVertices(8);
    vb->SetPrimitiveType(GL_QUADS);
    fillQuads(*vb, 1, 0, 0);
    vb->SelectComponents(VertexComponent::PositionBit | VertexComponent::ColourBit);
    vb->Render();
    // The name has to be kept before the reset, as the buffer object is gone afterwards.
    const unsigned int name = vb->GetName();
    EXPECT_EQ(VertexBuffer::GetArrayStateOwner(), name);
    vb.reset();
    EXPECT_EQ(VertexBuffer::GetArrayStateOwner(), 0u);

    // A new buffer that gets the same GL name still sets its own arrays.
    RefPtr<VertexBuffer> again(new VertexBuffer(VertexBuffer::Static));
    again->SetVertexDescription(&ColourVertex::GetVertexDescription());
    again->SetNumVertices(8);
    again->SetPrimitiveType(GL_QUADS);
    fillQuads(*again, 0, 1, 0);
    again->SelectComponents(VertexComponent::PositionBit | VertexComponent::ColourBit);
    // GL may hand out a freed name again. If the old owner were still on record, this draw could
    // take the arrays for its own and skip setting them.
    again->Render();
    EXPECT_TRUE(near(left(), kGreen)) << str(left());
}

// Code outside the vertex buffers (the skinned models, the terrain) sets array pointers of its
// own between two draws of one buffer; the buffer's next draw must use its own vertices again.
TEST_F(BuffersGLTest, ADrawAfterForeignArrayPointersUsesTheBuffersOwnVertices)
{
    RefPtr<VertexBuffer> vb(new VertexBuffer(VertexBuffer::Static));
    vb->SetVertexDescription(&ColourVertex::GetVertexDescription());
    vb->SetNumVertices(8);
    vb->SetPrimitiveType(GL_QUADS);
    fillQuads(*vb, 1, 0, 0);
    vb->SelectComponents(VertexComponent::PositionBit | VertexComponent::ColourBit);
    vb->Render(0, 4);

    // A right-half green quad drawn from client memory, as a model drawn directly would.
    const float positions[4][3] = {{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    const float colours[4][4] = {{0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}};
    // With a buffer still bound, GL would read the two client pointers below as offsets into it.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glDrawArrays(GL_QUADS, 0, 4);
    // The next buffer draw must switch these arrays on again as well as set its pointers.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glClearColor(0, 0, 0, 1);
    // Wipes both the red and the green quad, so the pixels below come from the last draw alone.
    glClear(GL_COLOR_BUFFER_BIT);

    vb->Render(0, 4);
    // Leftover client pointers would give the opposite picture: black on the left and green on the
    // right.
    EXPECT_TRUE(near(left(), kRed)) << str(left());
    EXPECT_TRUE(near(right(), kBlack)) << str(right());
}
