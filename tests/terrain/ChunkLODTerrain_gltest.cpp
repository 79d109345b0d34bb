/*
 * Runs the terrain renderer in a real OpenGL context, from construction to drawn pixels. init ties
 * it to a field; each update then reads the viewport and camera, selects nodes and gets one cached
 * chunk per node, filling those not held yet. getVisibleNodes and renderList run in parallel, and
 * the fill count carries on across updates and init, so the tests measure caching by how much it
 * rises. The viewport is shared GL state, so tests that change it set it back.
 */
#include "ChunkLODTestField.h"
#include "support/FakeCamera.h"
#include "support/GLContext.h"

#include "debug/Tweaker.h"
#include "gfx/GeoChunk.h"
#include "terrain/ChunkLODTerrain.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using qbtest::FakeCamera;

namespace {

// A failed context check ends the test before its body runs. The viewport is set each time because
// update derives the screen scale from it.
class ChunkLODTerrainGL : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(qbtest::ensureGLContext().ok);
        glViewport(0, 0, 640, 480);
    }
};

// Puts the eye 3 units above the ground. The height query measures from the field's corner, so
// world x 300 becomes 4396 and z -500 becomes 3596.
FakeCamera lowCamera(const HeightField& f)
{
    const float h = f.getInterpolatedHeight(4096.0f + 300.0f, 4096.0f - 500.0f);
    FakeCamera camera;
    camera.lookAt(Point3D(300.0f, h + 3.0f, -500.0f), Point3D(-900.0f, h - 30.0f, 400.0f));
    return camera;
}

// How many of the tuning entries called name the group holds: other tests of this program may
// keep a terrain of their own (and its entries) alive, so tests compare against a count taken first.
long registrations(const char* group, const char* name)
{
    const auto& groups = Tweaker::instance()->groups();
    const auto it = groups.find(group);
    if (it == groups.end())
        return 0;
    return std::count_if(it->second.begin(), it->second.end(),
                         [&](const RefPtr<TweakableBase>& t) { return t->getName() == name; });
}

} // namespace

TEST_F(ChunkLODTerrainGL, ConstructionBuildsFiftySlots)
{
    const long others = registrations("Terrain", "LOD Threshold");
    {
        // The reference ends with this inner scope, and the count taken after it shows that the
        // tuning entry went away with the terrain.
        RefPtr<ChunkLODTerrain> lod(new ChunkLODTerrain);
        EXPECT_EQ(lod->lodThreshold, 5.0f);
        EXPECT_TRUE(lod->renderList.empty());
        EXPECT_TRUE(lod->getQuadTree()->empty());
        ASSERT_EQ(lod->getCache()->entries().size(), 50u);
        std::set<TerrainChunk*> slots;
        for (const auto& entry : lod->getCache()->entries()) {
            EXPECT_EQ(entry.first, TerrainChunkCache::INVALID_CACHE_ID);
            slots.insert(entry.second);
        }
        EXPECT_EQ(slots.size(), 50u);
        IndexBuffer* shared = lod->getSharedIndexBuffer();
        EXPECT_EQ(shared->GetNumIndices(), 6912);
        EXPECT_EQ(shared->GetIndexSize(), 2);
        EXPECT_TRUE(shared->IsValid());
        for (std::size_t i = 0; i < ChunkLODTerrain::kNumSlots; ++i) {
            TerrainChunk& s = lod->getSlot(i);
            EXPECT_TRUE(slots.count(&s));
            ASSERT_TRUE(s.vb_.valid());
            EXPECT_EQ(s.vb_->GetNumVertices(), 1225);
            EXPECT_EQ(s.vb_->GetUsage(), VertexBuffer::Static);
            EXPECT_EQ(s.vb_->GetVertexDescription(), &TerrainVertex::GetVertexDescription());
            EXPECT_EQ(s.iceIb_->GetNumIndices(), 14700);
            EXPECT_EQ(s.iceIb_->GetIndexSize(), 2);
            EXPECT_EQ(s.iceGeo_->vb_.get(), s.vb_.get());
            EXPECT_EQ(s.iceGeo_->ib_.get(), s.iceIb_.get());
            EXPECT_EQ(s.terrainGeo_->vb_.get(), s.vb_.get());
            // One index buffer serves the terrain draw of each slot, while the ice draw uses the
            // slot's iceIb_; both read the same vertices.
            EXPECT_EQ(s.terrainGeo_->ib_.get(), shared);
            EXPECT_FALSE(s.hasIce);
        }
        // Every component the terrain effect's techniques draw with is in the vertex.
        const int wanted = VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::ColourBit |
                           VertexComponent::SecondaryColourBit | VertexComponent::TexCoord0Bit |
                           VertexComponent::TexCoord1Bit;
        EXPECT_EQ(lod->getSlot(0).vb_->GetAvailableComponents() & wanted, wanted);
        EXPECT_EQ(registrations("Terrain", "LOD Threshold"), others + 1);
    }
    EXPECT_EQ(registrations("Terrain", "LOD Threshold"), others);
}

TEST_F(ChunkLODTerrainGL, UpdateSelectsFillsAndReusesSlots)
{
    HeightField& field = *lodtest::bigField().field;
    RefPtr<ChunkLODTerrain> lod(new ChunkLODTerrain);
    FakeCamera camera = lowCamera(field);

    // Before init, and without a camera, nothing is selected.
    lod->update(&camera);
    EXPECT_TRUE(lod->renderList.empty());
    // init returns false with a null second argument, yet the update below selects nodes, so this
    // result doesn't mean the terrain is unusable.
    EXPECT_FALSE(lod->init(&field, nullptr));
    lod->update(nullptr);
    EXPECT_TRUE(lod->renderList.empty());

    lod->update(&camera);
    EXPECT_FLOAT_EQ(lod->getScreenScale(), ChunkLODSelector::screenScale(640, 480, 60.0f));
    // Copies, because later updates replace the terrain's own lists and the old ones are needed
    // for comparison.
    const std::vector<QuadTreeNode*> nodes = lod->getVisibleNodes();
    const std::vector<TerrainChunk*> chunks = lod->renderList;
    ASSERT_GT(nodes.size(), 10u);
    ASSERT_LE(nodes.size(), 49u);
    ASSERT_EQ(chunks.size(), nodes.size());
    EXPECT_EQ(std::set<TerrainChunk*>(chunks.begin(), chunks.end()).size(), chunks.size());
    EXPECT_EQ(lod->getFillCount(), unsigned(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const float e = ChunkLODSelector::projectedError(*nodes[i], camera.eye, lod->getScreenScale());
        const float m = ChunkLODSelector::morphFactor(e, 5.0f);
        EXPECT_EQ(chunks[i]->morphFactor, m);
        // -1 lies outside the factor's range, so a value that was never written can't pass for
        // one.
        float param = -1.0f;
        EXPECT_TRUE(chunks[i]->terrainGeo_->params_.Get(TerrainChunk::MorphFactor, param));
        EXPECT_EQ(param, m);
        // Integer division drops the extra sample at the far edge: widths 32 and 33 give step 1,
        // 64 and 65 give 2.
        const int step = (nodes[i]->x1 - nodes[i]->x0) / 32;
        EXPECT_EQ(chunks[i]->isFinest, step == 1);
        EXPECT_EQ(chunks[i]->iceGeo_->last_, 0);
    }
    EXPECT_TRUE(std::any_of(chunks.begin(), chunks.end(), [](TerrainChunk* c) { return c->isFinest; }));

    // The scene may update twice in a tick: the same selection, all from the cache.
    lod->update(&camera);
    EXPECT_EQ(lod->getVisibleNodes(), nodes);
    EXPECT_EQ(lod->renderList, chunks);
    EXPECT_EQ(lod->getFillCount(), unsigned(nodes.size()));

    // A small move refills only the nodes that were not selected before.
    camera.lookAt(camera.eye + Point3D(40.0f, 0.0f, 20.0f), camera.target + Point3D(40.0f, 0.0f, 20.0f));
    lod->update(&camera);
    unsigned fresh = 0;
    for (QuadTreeNode* n : lod->getVisibleNodes())
        fresh += std::find(nodes.begin(), nodes.end(), n) == nodes.end() ? 1u : 0u;
    // Holds only if a node that stays selected keeps its slot while new nodes are given theirs;
    // otherwise it would be filled and counted again. With 40 nodes at first and 6 fresh ones the
    // total is 46.
    EXPECT_EQ(lod->getFillCount(), unsigned(nodes.size()) + fresh);

    // After init every node is filled again on its next request.
    const unsigned before = lod->getFillCount();
    // Slots may hold data from earlier field contents, so init marks them invalid and the
    // unchanged camera then costs a full round of fills.
    lod->init(&field, nullptr);
    for (const auto& entry : lod->getCache()->entries())
        EXPECT_EQ(entry.first, TerrainChunkCache::INVALID_CACHE_ID);
    lod->update(&camera);
    EXPECT_EQ(lod->getFillCount(), before + unsigned(lod->renderList.size()));
}

TEST_F(ChunkLODTerrainGL, WideViewportScalesAsTwelveEightyPixels)
{
    HeightField& field = *lodtest::bigField().field;
    RefPtr<ChunkLODTerrain> lod(new ChunkLODTerrain);
    lod->init(&field, nullptr);
    FakeCamera camera = lowCamera(field);
    camera.fovDegrees = 45.0f;
    camera.look();
    // The width is twice 1280, so the height counts as 1440 / 2 = 720 and the scale is 720 / (2
    // tan 22.5), about 869.
    glViewport(0, 0, 2560, 1440);
    lod->update(&camera);
    EXPECT_FLOAT_EQ(lod->getScreenScale(), ChunkLODSelector::screenScale(1280, 720, 45.0f));
    glViewport(0, 0, 640, 480);
}

// Drawn from straight above with an orthographic projection, the depth of every pixel is the
// height query's answer at the pixel centre: the patches split their cells along the height
// query's diagonal.
TEST_F(ChunkLODTerrainGL, DrawnDepthIsTheHeightQuery)
{
    auto field = lodtest::makeField(65, 65, lodtest::hills, true);
    RefPtr<ChunkLODTerrain> lod(new ChunkLODTerrain);
    lod->init(field.get(), nullptr);
    FakeCamera camera;
    camera.lookAt(Point3D(0.0f, 150.0f, 200.0f), Point3D(0.0f, 0.0f, 0.0f));
    lod->update(&camera);
    // The root is 65 samples wide, so four nodes can only be its quadrants of 32 or 33 samples,
    // which are render leaves.
    ASSERT_EQ(lod->renderList.size(), 4u);

    // The field spans 64 * 4 = 256 units, so a pixel covers one unit and a cell 4 x 4 pixels.
    const int size = 256;
    const float top = field->getBoundsMax().y + 10.0f, bottom = -30.0f;
    glViewport(0, 0, size, size);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // The swap matrix below mirrors the scene and so reverses the triangle winding; with culling
    // on, the result would depend on that.
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Eye space (x, z, height): the eye looks down the height axis from above.
    glOrtho(-128.0, 128.0, -128.0, 128.0, -top, -bottom);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const GLfloat swap[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    glLoadMatrixf(swap);
    for (TerrainChunk* chunk : lod->renderList) {
        EXPECT_TRUE(chunk->isFinest);
        DrawGeoChunk(*chunk->terrainGeo_, VertexComponent::PositionBit);
    }
    glFinish();
    std::vector<float> depth(std::size_t(size) * size);
    glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, 640, 480);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    int bad = 0;
    float worst = 0.0f;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            // Row 0 of the pixels read back is the bottom of the viewport, where z is -128, so j
            // runs with z and needs no flip.
            const float x = -128.0f + float(i) + 0.5f, z = -128.0f + float(j) + 0.5f;
            // Undoes the projection: with top 400 and bottom -30, a depth of 0.5 gives 400 - 0.5 *
            // 430 = 185.
            const float drawn = top - depth[std::size_t(j) * size + std::size_t(i)] * (top - bottom);
            const float query = field->getInterpolatedHeight(x + 128.0f, z + 128.0f);
            const float diff = std::fabs(drawn - query);
            worst = std::max(worst, diff);
            // The other diagonal would go far beyond this margin: at the corners of the first cell
            // the rough term is 0, 8, 12 and 0, so at its centre one diagonal averages 0 and the
            // other 10.
            bad += diff > 0.02f ? 1 : 0;
        }
    EXPECT_EQ(bad, 0) << "worst difference " << worst;
}
