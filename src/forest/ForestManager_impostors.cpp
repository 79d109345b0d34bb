// Far forest cells as impostors: each far cell's trees are rendered from the eye into a tile of
// one of three texture atlases (128-pixel tiles up close, 64-pixel ones further out) and drawn as
// one camera-facing quad of the billboard buffer. Tiles are a cache with least-recently-used
// reuse per level; a tile is re-rendered only when the cell's projected area has drifted from its
// quad's, and at most "Max Updates/Frame" such renders run per update. New tiles render at once.
#include "forest/ForestManager.h"

#include "gfx/BillboardVertex.h"
#include "gfx/RenderTarget.h"
#include "gfx/SceneView.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "gfx/TextureFormat.h"
#include "gfx/VertexBuffer.h"
#include "utils/Assert.h"
#include "utils/Profiler.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

// Stands in for "no limit" when toggleLoadBalance is off, so the pending queues are emptied within
// the same update.
constexpr unsigned kUnlimitedBudget = 1000000;
// The billboard program's fade-in limits: below any eye distance, so nothing fades in.
constexpr float kNoFadeIn0 = -10.0f;
constexpr float kNoFadeIn1 = -5.0f;
// Clip planes of the tile camera, measured from the eye: tree parts nearer than 1 or farther than
// 4000 units are missing from the picture.
constexpr float kImpostorNear = 1.0f;
constexpr float kImpostorFar = 4000.0f;
constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979f;

// Used by the cache methods before they index the per-level arrays: -1 becomes 0 and kLevels
// becomes kLevels - 1.
int clampLevel(int level)
{
    return level < 0 ? 0 : (level >= ForestManager::kLevels ? ForestManager::kLevels - 1 : level);
}

// The GL state an impostor render changes inside the tick; put back afterwards so the frame
// draws as if nothing happened.
class SavedRenderState {
  public:
    // Framebuffer, viewport and matrix mode are read one by one because the attribute groups
    // pushed here don't include them. The matrices themselves are not saved; updateImposter pushes
    // and pops those.
    SavedRenderState()
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_SCISSOR_BIT | GL_POLYGON_BIT |
                     GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_LIGHTING_BIT);
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode_);
    }
    // The framebuffer is bound again before glPopAttrib because the colour buffer group includes
    // the draw buffer, which belongs to the bound framebuffer.
    ~SavedRenderState()
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(framebuffer_));
        glPopAttrib();
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glMatrixMode(static_cast<GLenum>(matrixMode_));
    }
    // A copy would pop the attribute stack a second time, so copying is ruled out.
    SavedRenderState(const SavedRenderState&) = delete;
    SavedRenderState& operator=(const SavedRenderState&) = delete;

  private:
    GLint framebuffer_ = 0;
    GLint viewport_[4] = {0, 0, 0, 0};
    GLint matrixMode_ = GL_MODELVIEW;
};

} // namespace

// Without a working render target, target_ stays null and everything else is still created.
// UpdateCache then hands out slots but returns before rendering, so no slot becomes drawable and
// no quads are written.
void ForestManager::createImpostorResources()
{
    const bool fbo = GLEW_EXT_framebuffer_object;
    target_ = nullptr;
    if (fbo) {
        target_ = new RenderTarget(kAtlasSize, kAtlasSize, true);
        if (!target_->HasPlatform())
            target_ = nullptr;
    }
    if (target_) {
        // One picture shared by the three levels as a drawing surface. A tile is drawn here at the
        // same place it has in its atlas, and copyTiles then moves it over.
        drawn_ = new Texture2(kAtlasSize, kAtlasSize, gfx::TF_RGBA8);
        target_->SetTexture(drawn_.get());
    }
    billboards_ = newBillboardBuffer(VertexBuffer::Dynamic);
    billboards_->SetNumVertices(kBillboardVertices);
    for (int L = 0; L < kLevels; ++L) {
        RefPtr<Texture2> atlas(new Texture2);
        // The smaller tiles' mip levels are built once after each round of re-rendered tiles
        // (below), never automatically: the software renderer rebuilt the whole atlas's levels
        // at every flush of a round that cleared many tiles, several times a frame.
        atlas->SetGenerateMipmap(false);
        atlas->SetImage(nullptr, kAtlasSize, kAtlasSize, gfx::TF_RGBA8, Texture::UnsignedByte);
        mips_[L].reset();
        if (L != 0) {
            mips_[L] = std::make_unique<ImpostorMips>(kAtlasSize, kTileSizes[L]);
            for (int level = 1; level < mips_[L]->levelCount(); ++level)
                atlas->SetImage(nullptr, kAtlasSize >> level, kAtlasSize >> level, gfx::TF_RGBA8, Texture::UnsignedByte,
                                level);
        }
        // The finest level is sampled bilinear, as its tiles were when they were drawn straight
        // into it; the others set their filters when drawn.
        atlas->SetMinFilter(L == 0 ? Texture::Linear : Texture::Nearest);
        atlas->SetMagFilter(L == 0 ? Texture::Linear : Texture::Nearest);
        atlas->SetWrapMode(Texture::ClampToEdge);
        atlases_[L] = atlas;

        const int n = kAtlasSize / kTileSizes[L];
        const float s = 1.0f / static_cast<float>(n);
        // slots_, inUse_ and pending_ point into slotStore_, and slotMap_ holds iterators into
        // slots_. Refilling the store leaves them all stale, so they are cleared together, and the
        // store must not be resized afterwards.
        slotStore_[L].assign(static_cast<size_t>(n * n), ImpostorSlot());
        slots_[L].clear();
        slotMap_[L].clear();
        inUse_[L].clear();
        pending_[L].clear();
        vertexRange_[L][0] = vertexRange_[L][1] = 0;
        // Slots are numbered row by row, with rect as left, low, right and high edge in texture
        // units. In an atlas 8 tiles wide, s is 0.125 and slot 10 is row 1, column 2: 0.25, 0.125,
        // 0.375, 0.25.
        for (int r = 0, k = 0; r < n; ++r)
            for (int c = 0; c < n; ++c, ++k) {
                ImpostorSlot& slot = slotStore_[L][static_cast<size_t>(k)];
                slot.rect[0] = static_cast<float>(c) * s;
                slot.rect[1] = static_cast<float>(r) * s;
                slot.rect[2] = static_cast<float>(c + 1) * s;
                slot.rect[3] = static_cast<float>(r + 1) * s;
                slots_[L].push_back(&slot);
            }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    program_ = loadVertexProgramFile("billboard.vp");
}

// Compares squared distances to save the root; a cell exactly at a limit still gets the finer
// level. With lod0Dist 100, a centre 100 away gives 10000 <= 10000, level 0.
int ForestManager::chooseImpostorLevel(SceneView* camera, const Node* cell) const
{
    const float d = camera->getEyePosition().dist2(cell->bounds_.center());
    if (d <= lod0Dist * lod0Dist)
        return 0;
    if (d <= lod1Dist * lod1Dist)
        return 1;
    return 2;
}

// Returns null on a miss. A hit moves the slot to the front of its level's list, which is what
// keeps the least recently used slot at the back for allocCacheSlot.
ForestManager::ImpostorSlot* ForestManager::getCacheSlot(Node* aNode, int level)
{
    QB_PROFILE("ForestManager_getCacheSlot");
    QB_ASSERT(aNode);
    const int L = clampLevel(level);
    ++stats_[L].accesses;
    auto found = slotMap_[L].find(aNode);
    if (found == slotMap_[L].end())
        return nullptr;
    // To the front; the list iterator in the map stays valid.
    slots_[L].splice(slots_[L].begin(), slots_[L], found->second);
    ++stats_[L].hits;
    return *found->second;
}

// Takes the slot at the back whether or not it has an owner, so it cannot fail. The caller must
// make sure that slot isn't already shown this frame, and must mark its old picture as not
// drawable.
ForestManager::ImpostorSlot* ForestManager::allocCacheSlot(Node* aNode, int level)
{
    QB_ASSERT(aNode);
    const int L = clampLevel(level);
    auto last = std::prev(slots_[L].end());
    ImpostorSlot* slot = *last;
    if (slot->owner) {
        // Only the owner's entry that leads here: a cell that fell back to this level may have
        // taken a newer slot since, and its entry must keep leading there.
        auto entry = slotMap_[L].find(slot->owner);
        if (entry != slotMap_[L].end() && entry->second == last)
            slotMap_[L].erase(entry);
    }
    slots_[L].splice(slots_[L].begin(), slots_[L], last);
    // Equal corners project to a single point, so until the slot is rendered checkErrorMetric sees
    // a quad of zero area.
    for (Point3D& c : slot->corners)
        c.set(0.0f, 0.0f, 0.0f);
    slot->owner = aNode;
    slotMap_[L][aNode] = slots_[L].begin();
    return slot;
}

// Gives the window-space box around the cell's eight corners under view_, with the nearest depth
// in lo.z. The bits of i pick the corner: i = 5 takes max x, min y, max z.
void ForestManager::projectCell(const Node& cell, Point3D& lo, Point3D& hi) const
{
    const BoundingBox& b = cell.bounds_;
    lo.set(BoundingBox::kLargest, BoundingBox::kLargest, BoundingBox::kLargest);
    hi.set(-BoundingBox::kLargest, -BoundingBox::kLargest, -BoundingBox::kLargest);
    for (int i = 0; i < 8; ++i) {
        const Point3D corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        Point3D w;
        view_.project(corner, w);
        lo.set(std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z));
        hi.set(std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z));
    }
}

// True while the picture is still good enough. Compares the area the cell covers now with the area
// its stored quad covers in the same view, as a share of the viewport. With a 1000 x 1000 viewport
// and lodThreshold 1, areas of 52000 and 40000 give 0.012, above 0.01, so the tile is due.
bool ForestManager::checkErrorMetric(const ImpostorSlot& slot, SceneView*) const
{
    QB_PROFILE("ForestManager_checkErrorMetric");
    Point3D lo, hi;
    projectCell(*slot.owner, lo, hi);
    const float a1 = Point3D(lo.x, lo.y, lo.z).dist(Point3D(hi.x, lo.y, lo.z)) *
                     Point3D(hi.x, lo.y, lo.z).dist(Point3D(hi.x, hi.y, lo.z));
    Point3D p[3];
    // Three corners are enough: 0 to 1 is the quad's width and 1 to 2 its height, in the order
    // updateImposter stores them.
    for (int i = 0; i < 3; ++i)
        view_.project(slot.corners[i], p[i]);
    const float a2 = p[0].dist(p[1]) * p[1].dist(p[2]);
    const float screen = static_cast<float>(viewport_[2]) * static_cast<float>(viewport_[3]);
    const float e = std::fabs(a1 - a2) / screen;
    return lodThreshold / 100.0f > e;
}

// Works in two passes: first each far cell gets a slot, then new and outdated tiles are rendered.
// The inUse_ lists built here are what updateBillboardBuffer and renderBillboards read, so this
// must run before them.
void ForestManager::UpdateCache(SceneView* camera)
{
    for (LevelStats& s : stats_)
        s.invalidated = s.newSlots = 0;
    QB_PROFILE("ForestManager_UpdateCache");
    impostorRenders_ = 0;
    std::vector<ImpostorSlot*> fresh[kLevels];
    for (int L = 0; L < kLevels; ++L) {
        inUse_[L].clear();
        // With load balancing, tiles left over from the last update keep their place in the queue.
        // Without it the queue starts empty, and the flags must be cleared too or those slots
        // would never be queued again.
        if (!toggleLoadBalance) {
            for (ImpostorSlot* s : pending_[L])
                s->pending = false;
            pending_[L].clear();
        }
    }

    for (Node* cell : far_) {
        QB_PROFILE("Look_In_Cache");
        int L = chooseImpostorLevel(camera, cell);
        ImpostorSlot* slot = getCacheSlot(cell, L);
        // While its own level is full, a cell keeps the finer slot it fell back to before:
        // taking a new one there would re-render the cell at once in every update.
        if (!slot && inUse_[L].size() + 1 >= slotStore_[L].size())
            for (int M = L - 1; M >= 0 && !slot; --M)
                if (slotMap_[M].count(cell)) {
                    // The map is asked first so that looking through finer levels doesn't count as
                    // misses in their statistics. L follows the slot, since its queue and in-use
                    // list belong to that level.
                    slot = getCacheSlot(cell, M);
                    L = M;
                }
        if (slot) {
            // A slot already waiting is not tested again, so this test cannot queue it twice.
            if (!slot->pending && !checkErrorMetric(*slot, camera)) {
                slot->pending = true;
                pending_[L].push_back(slot);
                ++stats_[L].invalidated;
            }
        } else {
            // This level or a finer one; one slot of each level stays out of use this frame, so
            // the least recently used slot never belongs to a cell shown now.
            for (int M = L, tries = 0; M >= 0 && tries < kLevels; --M, ++tries)
                if (inUse_[M].size() + 1 < slotStore_[M].size()) {
                    // With 4 slots in a level, a third cell still fits (2 + 1 < 4), while a fourth
                    // (3 + 1 < 4 fails) tries the next finer level.
                    slot = allocCacheSlot(cell, M);
                    fresh[M].push_back(slot);
                    ++stats_[M].newSlots;
                    L = M;
                    break;
                }
            // No room at this level or a finer one: the cell stays out of inUse_ and is not drawn
            // as an impostor this frame.
            if (!slot)
                continue;
            // The tile may still hold the previous owner's trees, so it must not be shown until it
            // has been rendered.
            slot->drawable = false;
        }
        inUse_[L].push_back(slot);
    }

    unsigned budget = toggleLoadBalance ? maxUpdatesPerFrame : kUnlimitedBudget;
    bool work = false;
    for (int L = 0; L < kLevels; ++L)
        work = work || !pending_[L].empty() || !fresh[L].empty();
    if (!work || !target_)
        return;

    // Built only when there is something to render; its destructor puts the state back however the
    // loop below ends.
    SavedRenderState saved;
    for (int L = 0; L < kLevels; ++L) {
        QB_PROFILE("Loop_Through_Expired");
        if (budget == 0)
            break;
        if (pending_[L].empty() && fresh[L].empty())
            continue;
        glViewport(0, 0, kTileSizes[L], kTileSizes[L]);
        // Transparent black is what updateImposter clears each tile to, and renderBillboards
        // relies on it to leave out the pixels no tree covers.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // The matching End is in copyTiles, which has to read the tiles first.
        target_->Begin();
        std::vector<ImpostorSlot*> rendered;
        for (ImpostorSlot* slot : fresh[L]) {
            QB_PROFILE("Update_Immediate_Loop");
            // New tiles don't use up the budget, as their cells have no earlier picture to show.
            updateImposter(*slot, camera);
            slot->drawable = true;
            rendered.push_back(slot);
        }
        fresh[L].clear();
        while (!pending_[L].empty() && budget > 0) {
            QB_PROFILE("Update_Impostor_Loop");
            ImpostorSlot* slot = pending_[L].front();
            pending_[L].pop_front();
            slot->pending = false;
            // A cell that classifies as 0 leaves the queue without a render and costs no budget.
            // Its old picture stays, and a later update queues it again if the error is still too
            // large.
            if (camera->classifyBox(slot->owner->bounds_) != 0) {
                updateImposter(*slot, camera);
                slot->drawable = true;
                --budget;
                rendered.push_back(slot);
            }
        }
        // Called even when nothing was rendered, because it also ends the target.
        copyTiles(L, rendered);
    }
}

void ForestManager::copyTiles(int L, const std::vector<ImpostorSlot*>& rendered)
{
    QB_PROFILE("ForestManager_TileMips");
    // The tiles read back while the target is still bound (one wait for the round's rendering),
    // then written with their levels: a handful of small pictures where building the whole
    // atlas's levels drew every level of it again.
    const int tile = kTileSizes[L];
    // Tiles lie one after another at 4 bytes a pixel: a 64-pixel tile takes 16384 bytes, so the
    // third one starts at byte 32768.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(tile) * tile * 4 * rendered.size());
    std::vector<int> origins;
    // The rows are packed without gaps both ways, whatever pixel store settings were in force; the
    // old ones come back with glPopClientAttrib.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    for (size_t i = 0; i < rendered.size(); ++i) {
        const int x = static_cast<int>(rendered[i]->rect[0] * kAtlasSize);
        const int y = static_cast<int>(rendered[i]->rect[1] * kAtlasSize);
        origins.push_back(x);
        origins.push_back(y);
        glReadPixels(x, y, tile, tile, GL_RGBA, GL_UNSIGNED_BYTE, &pixels[i * static_cast<size_t>(tile) * tile * 4]);
    }
    target_->End();
    glBindTexture(GL_TEXTURE_2D, atlases_[L]->GetName());
    const auto upload = [](const ImpostorMips::Level& level) {
        glTexSubImage2D(GL_TEXTURE_2D, level.level, level.x, level.y, level.size, level.size, GL_RGBA, GL_UNSIGNED_BYTE,
                        level.rgba.data());
    };
    for (size_t i = 0; i < rendered.size(); ++i) {
        const std::uint8_t* picture = &pixels[i * static_cast<size_t>(tile) * tile * 4];
        glTexSubImage2D(GL_TEXTURE_2D, 0, origins[2 * i], origins[2 * i + 1], tile, tile, GL_RGBA, GL_UNSIGNED_BYTE,
                        picture);
        if (mips_[L])
            for (const ImpostorMips::Level& level : mips_[L]->tileLevels(origins[2 * i], origins[2 * i + 1], picture))
                upload(level);
    }
    // Uploaded once per round, after every tile has gone through tileLevels, instead of once per
    // tile.
    if (mips_[L] && !rendered.empty())
        for (const ImpostorMips::Level& level : mips_[L]->upperLevels())
            upload(level);
    glPopClientAttrib();
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Fits a quad to the cell's present outline on screen, then draws the cell's trees from the eye
// into the slot's tile with a view as tall as that quad. Needs the target bound and the clear
// colour set, as UpdateCache does.
void ForestManager::updateImposter(ImpostorSlot& slot, SceneView* camera)
{
    QB_PROFILE("ForestManager_updateImposter");
    ++impostorRenders_;
    Node& cell = *slot.owner;
    Point3D lo, hi;
    projectCell(cell, lo, hi);
    const Point3D window[4] = {Point3D(lo.x, lo.y, lo.z), Point3D(hi.x, lo.y, lo.z), Point3D(hi.x, hi.y, lo.z),
                               Point3D(lo.x, hi.y, lo.z)};
    // The four window corners share the depth lo.z, so the quad stands at the nearest point of the
    // cell's box. checkErrorMetric later measures drift against these corners.
    for (int i = 0; i < 4; ++i)
        view_.unproject(window[i], slot.corners[i]);
    slot.width = slot.corners[0].dist(slot.corners[1]);
    slot.height = slot.corners[1].dist(slot.corners[2]);
    slot.centre = (slot.corners[0] + slot.corners[1] + slot.corners[2] + slot.corners[3]) * 0.25f;

    const Point3D eye = camera->getEyePosition();
    // The angle the quad's height fills as seen from the eye: a height of 20 at distance 100 gives
    // 2 * atan(0.1), about 11.4 degrees.
    const float fov = 2.0f * std::atan((slot.height * 0.5f) / (slot.centre - eye).mag()) * kRadiansToDegrees;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The aspect is the quad's, not the square tile's. The picture is stretched to fill the tile,
    // and the quad's own proportions undo that when drawn.
    gluPerspective(fov, slot.width / slot.height, kImpostorNear, kImpostorFar);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const Point3D look = cell.bounds_.center();
    gluLookAt(eye.x, eye.y, eye.z, look.x, look.y, look.z, up_.x, up_.y, up_.z);

    const int x = static_cast<int>(slot.rect[0] * kAtlasSize);
    const int y = static_cast<int>(slot.rect[1] * kAtlasSize);
    const int w = static_cast<int>(slot.rect[2] * kAtlasSize - slot.rect[0] * kAtlasSize);
    const int h = static_cast<int>(slot.rect[3] * kAtlasSize - slot.rect[1] * kAtlasSize);
    glViewport(x, y, w, h);
    // glClear ignores the viewport, so without the scissor it would wipe the tiles rendered
    // earlier in this round. Depth is cleared too, or values left by an earlier tile here could
    // hide the trees.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_ALPHA_TEST);

    RenderTreeInNode(&cell, 0);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// The range runs from first up to but not including end. Unlike in the cache methods, level is not
// clamped and must be below kLevels.
void ForestManager::getVertexRange(int level, int& first, int& end) const
{
    first = vertexRange_[level][0];
    end = vertexRange_[level][1];
}

// Writes the quads level after level, so that each level is one unbroken vertex range that can be
// drawn with its own atlas.
void ForestManager::updateBillboardBuffer()
{
    QB_PROFILE("ForestManager_updateBillboardBuffer");
    if (!billboards_)
        return;
    bool any = false;
    for (const auto& list : inUse_)
        any = any || !list.empty();
    // The old ranges stay as they were, which does no harm: renderBillboards skips a level whose
    // inUse_ list is empty.
    if (!any)
        return;
    const int capacity = billboards_->GetNumVertices();
    {
        // The enclosing block ends the accessor's life before Invalidate is called on the buffer.
        VertexAccessor<BillboardVertex> out(billboards_.get());
        int v = 0;
        for (int L = 0; L < kLevels; ++L) {
            vertexRange_[L][0] = vertexRange_[L][1] = 0;
            if (inUse_[L].empty() || !distantView_)
                continue;
            vertexRange_[L][0] = v;
            QB_PROFILE("VB_FillBuffer");
            for (const ImpostorSlot* slot : inUse_[L]) {
                // A quad is written whole or not at all: with room for 10 vertices, two quads take
                // 8 and the third is left out.
                if (v + 4 > capacity)
                    break;
                QB_PROFILE("Fill_Loop");
                if (!slot->drawable)
                    continue;
                const Point3D& c = slot->centre;
                const float hw = slot->width * 0.5f, hh = slot->height * 0.5f;
                const float* r = slot->rect;
                // All four vertices carry the same centre, with the signed half sizes as offsets
                // for the vertex program. A quad 8 wide and 12 high has offsets of 4 and 6 either
                // way, and the low offset goes with the tile's low edge.
                out[v++] = BillboardVertex{c.x, c.y, c.z, -hw, -hh, r[0], r[1]};
                out[v++] = BillboardVertex{c.x, c.y, c.z, -hw, hh, r[0], r[3]};
                out[v++] = BillboardVertex{c.x, c.y, c.z, hw, hh, r[2], r[3]};
                out[v++] = BillboardVertex{c.x, c.y, c.z, hw, -hh, r[2], r[1]};
            }
            vertexRange_[L][1] = v;
        }
    }
    billboards_->Invalidate();
    billboards_->SelectComponents(~0);
}

void ForestManager::renderBillboards()
{
    if (!program_ || !billboards_)
        return;
    program_->Bind();
    // lodCullDist is a squared distance while lodFadeDist is a plain one, hence the root. With
    // 250000 and 50, the fade-out runs from about 450 to 500.
    const float c = fastSqrt(lodCullDist);
    program_->SetLocalParameter(0, kNoFadeIn0, kNoFadeIn1, c - lodFadeDist, c);
    for (int L = 0; L < kLevels; ++L) {
        if (inUse_[L].empty() || !distantView_)
            continue;
        QB_PROFILE("ForestManager_Render_Billboards");
        // Unit 1 is switched off first so that only the atlas colours the quads. Unit 0 must be
        // the active one afterwards, since the bind below acts on the active unit.
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_CULL_FACE);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnable(GL_ALPHA_TEST);
        // Drops fully transparent pixels, which would otherwise still write depth where no tree
        // was drawn.
        glAlphaFunc(GL_GREATER, 0.0f);
        glEnable(GL_BLEND);
        // The tiles hold premultiplied colour (cleared to transparent black, trees opaque).
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, atlases_[L]->GetName());
        // Only these atlases have the smaller levels this filter reads. On the finest one, which
        // has a single level, a mipmap filter would make the texture incomplete.
        if (L != 0) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        billboards_->Render(vertexRange_[L][0], vertexRange_[L][1]);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_CULL_FACE);
    }
    program_->Unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}
