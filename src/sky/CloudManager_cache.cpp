// The impostor cache: far clouds as 64 x 64 pictures in one texture, reused until the sun turned
// or the cloud's screen footprint changed.

#include "sky/CloudManager.h"

#include "utils/Log.h"

#include "gfx/RenderTarget.h"
#include "gfx/SceneView.h"
#include "gfx/VertexBuffer.h"
#include "utils/Assert.h"
#include "utils/Profiler.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kImpostorNear = 2.0f;
// Only a lower limit for the far plane; renderImpostor raises it for distant clouds.
constexpr float kImpostorFar = 4000.0f;

void boxCorners(const BoundingBox& b, Point3D out[8])
{
    // Each bit of i picks max or min on one axis: i = 5 is max x, min y, max z.
    for (int i = 0; i < 8; ++i)
        out[i].set((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
}

// Window coordinates of a world point, as gluProject gives them, from the combined matrix.
Point3D project(const ViewTransform& view, const Point3D& p)
{
    // Column-major as in OpenGL, so the translation sits in m[12] to m[14].
    const float* m = view.combined.m;
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Keeps the division below defined for a point in the eye plane.
    if (w == 0.0f)
        w = 1e-6f;
    // Maps -1..1 to the viewport: x / w = 0.5 in a viewport 800 wide starting at 0 gives 800 * 1.5
    // * 0.5 = 600. Depth goes to 0..1.
    return Point3D(view.viewport[0] + view.viewport[2] * (x / w + 1.0f) * 0.5f,
                   view.viewport[1] + view.viewport[3] * (y / w + 1.0f) * 0.5f, (z / w + 1.0f) * 0.5f);
}

// Bounding rectangle (x0, y0, x1, y1) and nearest depth of projected points.
void screenRect(const ViewTransform& view, const Point3D* points, int count, float rect[4], float& nearest)
{
    // Starts inside out so that the first point sets each side; with no points it stays that way.
    rect[0] = rect[1] = 3.4028235e38f;
    rect[2] = rect[3] = -3.4028235e38f;
    nearest = 3.4028235e38f;
    for (int i = 0; i < count; ++i) {
        const Point3D w = project(view, points[i]);
        rect[0] = std::min(rect[0], w.x);
        rect[1] = std::min(rect[1], w.y);
        rect[2] = std::max(rect[2], w.x);
        rect[3] = std::max(rect[3], w.y);
        nearest = std::min(nearest, w.z);
    }
}

float area(const float rect[4])
{
    return (rect[2] - rect[0]) * (rect[3] - rect[1]);
}

} // namespace

// Looks up the cloud's slot and marks it as most recently used, so a lookup also changes which
// slot is evicted next. Null means the cloud has no slot.
CloudManager::Slot* CloudManager::findSlot(Cloud* cloud)
{
    QB_ASSERT(cloud);
    auto found = slotOf_.find(cloud);
    if (found == slotOf_.end())
        return nullptr;
    // Splicing moves the node without copying it, so the iterators stored in slotOf_ stay valid.
    slots_.splice(slots_.begin(), slots_, found->second);
    return *found->second;
}

// Compares the slot with the present light and view. The cloud's box and the corners of the stored
// picture are both projected with the current view_, and the picture holds while their screen
// areas stay close.
bool CloudManager::impostorValid(const Slot& slot, const Point3D& light) const
{
    if (1.0f - std::fabs(slot.lightDirection.dot(light)) >= sunChangeThreshold)
        return false;
    Point3D corners[8];
    boxCorners(slot.cloud->getWorldBox(), corners);
    float now[4], then[4], depth = 0.0f;
    screenRect(view_, corners, 8, now, depth);
    screenRect(view_, slot.corners, 4, then, depth);
    const float screen = view_.viewport[2] * view_.viewport[3];
    // An empty viewport gives no area to compare with, and this also avoids dividing by zero.
    if (screen <= 0.0f)
        return true;
    // lodThreshold is a percentage of the screen: at 1 on 1000 x 800 pixels the areas must differ
    // by less than 8000.
    return std::fabs(area(now) - area(then)) / screen < lodThreshold / 100.0f;
}

// Gives each far cloud a slot, queues those whose picture is missing or stale and renders pictures
// from the queue. What the budget leaves over stays queued for later frames, and
// fillImpostorBuffer passes over such slots until they are valid.
void CloudManager::updateCache(const CloudFrame& frame)
{
    QB_PROFILE("CloudManager_UpdateCache");
    draw_.clear();
    // Nearest first, so that a cut keeps the clouds that matter most.
    std::sort(far_.begin(), far_.end(), [](const Ranked& a, const Ranked& b) { return a.first < b.first; });
    if (far_.size() > static_cast<size_t>(kSlots)) {
        logOutput(LOG_PROGRESS, "Cache too small!!!!! (Required %d Available %d)\n", static_cast<int>(far_.size()),
                  kSlots);
        std::fflush(stdout);
        far_.resize(static_cast<size_t>(kSlots));
        // Draws the limit in for the following frames so that fewer clouds compete for slots.
        cullDistance *= 0.9f;
    }
    const Point3D light = frame.lightDirection;
    for (const Ranked& r : far_) {
        Slot* slot = findSlot(r.second);
        const bool queued = slot && std::find(queue_.begin(), queue_.end(), slot) != queue_.end();
        if (!slot) {
            // The back of the list is the least recently used slot. It cannot belong to a cloud
            // already handled in this loop, since those moved to the front and far_ holds at most
            // kSlots entries.
            slot = slots_.back();
            slots_.splice(slots_.begin(), slots_, std::prev(slots_.end()));
            // The evicted cloud must lose its map entry, or findSlot would hand it a picture that
            // now shows another cloud.
            if (slot->cloud)
                slotOf_.erase(slot->cloud);
            slot->cloud = r.second;
            slotOf_[slot->cloud] = slots_.begin();
            slot->valid = false;
            // An evicted slot may still be waiting for its previous cloud; one entry is enough, as
            // the picture is made for whatever cloud the slot holds by then.
            if (std::find(queue_.begin(), queue_.end(), slot) == queue_.end())
                queue_.push_back(slot);
        } else if (!queued && !(slot->valid && impostorValid(*slot, light))) {
            slot->valid = false;
            queue_.push_back(slot);
        }
        draw_.push_back(slot);
    }
    if (!queue_.empty() && target_) {
        const Matrix4& camera = frame.view->getCameraMatrix();
        const Point3D up(camera.m[4], camera.m[5], camera.m[6]);
        // The viewport and clear colour are saved here because the pictures change both and the
        // scene needs them back.
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        target_->Begin();
        glViewport(0, 0, kSlotPixels, kSlotPixels);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // The pictures are drawn before this frame's render pass sets the size.
        renderer_->particleSize = particleSize_;
        renderer_->begin();
        // The oldest request goes first, and within a frame the nearest cloud. After a large sun
        // turn the whole queue is emptied at once, so that old and new lighting do not stand side
        // by side for several frames.
        while (!queue_.empty() && (impostorRenders_ < kRenderBudget || sunChanged_)) {
            Slot* slot = queue_.front();
            queue_.pop_front();
            renderImpostor(*slot, eye_, up, light);
            slot->valid = true;
            ++impostorRenders_;
        }
        renderer_->end();
        target_->End();
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
    }
    // The flag only lifts the budget; whether a picture is stale is decided per slot by
    // impostorValid.
    sunChanged_ = false;
}

// Renders one cloud into its tile and records the world-space rectangle on which the picture is
// later shown. Needs the render target bound and the renderer between begin and end, as
// updateCache arranges.
void CloudManager::renderImpostor(Slot& slot, const Point3D& eye, const Point3D& up, const Point3D& light)
{
    Cloud& cloud = *slot.cloud;
    const Point3D boxCentre = cloud.getWorldBox().center();
    Point3D toCloud = boxCentre - eye;
    toCloud.unitize();
    slot.viewDirection = toCloud;
    slot.lightDirection = light;

    Point3D corners[8];
    boxCorners(cloud.getWorldBox(), corners);
    float rect[4], depth = 0.0f;
    screenRect(view_, corners, 8, rect, depth);
    // All four corners use the depth of the nearest box corner, which puts the rectangle in front
    // of the cloud, facing the view.
    view_.unproject(Point3D(rect[0], rect[1], depth), slot.corners[0]);
    view_.unproject(Point3D(rect[2], rect[1], depth), slot.corners[1]);
    view_.unproject(Point3D(rect[2], rect[3], depth), slot.corners[2]);
    view_.unproject(Point3D(rect[0], rect[3], depth), slot.corners[3]);
    slot.width = std::sqrt((slot.corners[0] - slot.corners[1]).magsquared());
    slot.height = std::sqrt((slot.corners[1] - slot.corners[2]).magsquared());
    slot.centre = (slot.corners[0] + slot.corners[1] + slot.corners[2] + slot.corners[3]) * 0.25f;

    const float distance = std::sqrt((slot.centre - eye).magsquared());
    // The angle that the rectangle's height fills from the eye: height 200 at distance 1000 gives
    // 2 * atan(0.1), about 11.4 degrees. The lower limit on distance avoids dividing by zero.
    const float fovy = 2.0f * std::atan((slot.height / 2.0f) / std::max(distance, 1e-3f)) * 180.0f / kPi;
    const float aspect = slot.height > 0.0f ? slot.width / slot.height : 1.0f;
    glMatrixMode(GL_PROJECTION);
    // The matrices are restored at the end because update reads the projection back from GL each
    // frame.
    glPushMatrix();
    glLoadIdentity();
    // A fixed far plane of 4000 would clip every cloud between it and the cull distance (6000)
    // out of its own picture: reach at least past the far side of the cloud's box.
    const Point3D extent = cloud.getWorldBox().max - cloud.getWorldBox().min;
    const float beyond = std::sqrt((boxCentre - eye).magsquared()) + std::sqrt(extent.magsquared());
    gluPerspective(fovy, aspect, kImpostorNear, std::max(kImpostorFar, beyond));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, boxCentre.x, boxCentre.y, boxCentre.z, up.x, up.y, up.z);

    // Adding a half rounds to the nearest pixel; plain truncation could turn 63.9999 into 63 and
    // shift the tile.
    const int x = static_cast<int>(slot.u0 * kTexturePixels + 0.5f);
    const int y = static_cast<int>(slot.v0 * kTexturePixels + 0.5f);
    glViewport(x, y, kSlotPixels, kSlotPixels);
    glScissor(x, y, kSlotPixels, kSlotPixels);
    // glClear ignores the viewport, so without the scissor it would wipe the neighbouring pictures
    // too.
    glEnable(GL_SCISSOR_TEST);
    // The effect has depth writes off, which would make the depth clear a no-op and leave the
    // previous picture's depth (or none) to test against.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_ALPHA_TEST);
    // The near clouds' sort in update does not cover far clouds, so the order for this eye is made
    // here.
    cloud.sortParticles(eye);
    renderer_->renderCloud(cloud, true);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Turns the valid slots of draw_ into quads for render, which draws exactly impostorVertices_
// vertices.
void CloudManager::fillImpostorBuffer()
{
    QB_PROFILE("update_billboard_buffer");
    impostorVertices_ = 0;
    VertexAccessor<BillboardVertex> out(impostors_.get());
    // Farthest first, like the near clouds: the draw list runs nearest first.
    for (auto it = draw_.rbegin(); it != draw_.rend(); ++it) {
        const Slot& s = **it;
        if (!s.valid)
            continue;
        if (impostorVertices_ + 4 > kImpostorVertices)
            break;
        const float w = s.width / 2.0f, h = s.height / 2.0f;
        const Point3D& c = s.centre;
        // The four vertices share the centre and differ in offset and texture corner: a 300 x 200
        // picture uses offsets of 150 and 100 to either side.
        out[impostorVertices_++] = BillboardVertex{c.x, c.y, c.z, -w, -h, s.u0, s.v0};
        out[impostorVertices_++] = BillboardVertex{c.x, c.y, c.z, -w, h, s.u0, s.v1};
        out[impostorVertices_++] = BillboardVertex{c.x, c.y, c.z, w, h, s.u1, s.v1};
        out[impostorVertices_++] = BillboardVertex{c.x, c.y, c.z, w, -h, s.u1, s.v0};
    }
    impostors_->MarkDirty(0, impostorVertices_);
}
