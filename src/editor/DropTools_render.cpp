// What the drop tools draw: the red patch outline, the marker decal, the box tool's wire box and
// the multi-shape tool's cylinder, all in world coordinates on the camera's view.
#include "editor/DropToolServices.h"

#include "editor/DropTools.h"
#include "gfx/Texture.h"
#include "terrain/TerrainProjection.h"
#include "utils/Log.h"
#include "utils/MathLib.h"
#include "utils/Profiler.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <cstdio>

namespace {

const float kPatchColour[3] = {1.0f, 0.0f, 0.0f};
constexpr int kMarkerPatchSize = 4;
constexpr float kMarkerScale = 0.5f;
constexpr int kCylinderSlices = 20;

// The camera's view on a pushed model-view matrix; false (nothing pushed) without a view.
bool pushWorldView()
{
    // The view is asked for before anything is pushed, so a false return leaves the matrix stack
    // as it was and the caller must not pop.
    ViewRayInput view;
    if (!dropToolServices().getView(view))
        return false;
    Matrix4 modelview;
    // The view holds the camera's own placement in the world. Its inverse takes world points into
    // eye space, which is why the drawing code below can pass world coordinates straight to GL.
    invertMatrix(modelview, view.camera);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(modelview.m);
    return true;
}

void quad(const float colour[3], const float corners[4][3])
{
    glColor3fv(colour);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
        glVertex3fv(corners[i]);
    glEnd();
}

} // namespace

// Opens a drawing pass shared by the pointer tools. On true one matrix is pushed and
// endWorldDrawing() must follow; on false nothing was pushed and calling it would pop someone
// else's matrix.
bool PointerDropTool::beginWorldDrawing()
{
    // The cone and box ticks set showMarker_ after a drop has already switched dropMode_ off.
    // Clearing both flags here keeps that last marker from being drawn.
    if (!dropMode_)
        showPatch_ = showMarker_ = false;
    if (!pushWorldView())
        return false;
    glLineWidth(1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    return true;
}

void PointerDropTool::endWorldDrawing()
{
    // Takes off the matrix pushed by beginWorldDrawing(). Depth testing is on afterwards, whatever
    // it was before the pass.
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

void PointerDropTool::drawPatch(int patchSize)
{
    if (TerrainProjection* projection = dropToolServices().getTerrainProjection())
        projection->drawPatchWireframe(pickPoint_.x, pickPoint_.z, patchSize, kPatchColour);
}

void PointerDropTool::drawMarker()
{
    if (!showMarker_)
        return;
    glColor4f(markerColour_[0], markerColour_[1], markerColour_[2], 1.0f);
    TerrainProjection* projection = dropToolServices().getTerrainProjection();
    // decideDrop() sets the texture to null when the hit is too near or too far, so the marker
    // vanishes there even while showMarker_ is set.
    if (markerTexture_ && projection)
        projection->drawProjectedTextureRotated(pickPoint_.x, pickPoint_.y, pickPoint_.z, Matrix4(), kMarkerPatchSize,
                                                markerTexture_->GetName(), 1, kMarkerScale);
}

void PointerDropTool::drawPatchAndMarker(int patchSize)
{
    if (!beginWorldDrawing())
        return;
    // The patch follows showPatch_, which decideDrop() sets on each test, while drawMarker()
    // checks its own flag and texture. Either can appear without the other.
    if (showPatch_)
        drawPatch(patchSize);
    drawMarker();
    endWorldDrawing();
}

void PointerDropTool::Render()
{
    QB_PROFILE("EntityDropBonus_Render");
    drawPatchAndMarker(4);
}

void EntityDropCone::Render()
{
    QB_PROFILE("EntityDropCone_Render");
    drawPatchAndMarker(12);
}

void DropBuoyEntity::Render()
{
    QB_PROFILE("DropBuoyEntity_Render");
    drawPatchAndMarker(12);
}

void EntityDropBox::Render()
{
    QB_PROFILE("EntityDropBox_Render");
    if (!shown_ || !beginWorldDrawing())
        return;
    // Unlike the other pointer tools, the box tool outlines its patch without asking showPatch_.
    // Outline and wire box stay at the last pick point while shown_ is set.
    drawPatch(12);
    drawWireBox();
    drawMarker();
    endWorldDrawing();
}

// Draws a cube with corners at -1 and 1, so boxScale_ is a half extent: a scale of (5, 2, 5) gives
// a box 10 wide, 4 high and 10 deep. It is centred on the pick point, so half its height lies
// below that point.
void EntityDropBox::drawWireBox() const
{
    static const float kTop[3] = {0.0f, 1.0f, 0.0f}, kBottom[3] = {1.0f, 0.5f, 0.0f}, kFront[3] = {1.0f, 0.0f, 0.0f},
                       kBack[3] = {1.0f, 1.0f, 0.0f}, kLeft[3] = {0.0f, 0.0f, 1.0f}, kRight[3] = {1.0f, 0.0f, 1.0f};
    static const float top[4][3] = {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}};
    static const float bottom[4][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
    static const float front[4][3] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    static const float back[4][3] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}};
    static const float left[4][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}};
    static const float right[4][3] = {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}};
    glPushMatrix();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glTranslatef(pickPoint_.x, pickPoint_.y, pickPoint_.z);
    // GL applies the last call first: a corner is scaled, turned about z, then y, then x, and
    // finally moved to the pick point. The angles are in degrees and negated here, while
    // applyShapeTransform() uses them as they are.
    glRotatef(-boxRotation_.x, 1.0f, 0.0f, 0.0f);
    glRotatef(-boxRotation_.y, 0.0f, 1.0f, 0.0f);
    glRotatef(-boxRotation_.z, 0.0f, 0.0f, 1.0f);
    glScalef(boxScale_.x, boxScale_.y, boxScale_.z);
    quad(kTop, top);
    quad(kBottom, bottom);
    quad(kFront, front);
    quad(kBack, back);
    quad(kLeft, left);
    quad(kRight, right);
    // Polygon mode is global GL state; left on lines, whatever is drawn next would come out as
    // wire.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glPopMatrix();
}

// ---- multi-shape ----

void EntityDropMultiShape::setColour(float r, float g, float b, float a)
{
    // Keeps the colour as well as making it current in GL, so drawShape() can pass the stored
    // values back in to restore it before drawing.
    colour_ = Point3D(r, g, b);
    alpha_ = a;
    glColor4f(r, g, b, a);
}

// Multiplies onto the current matrix without pushing, so the caller must have a matrix of its own
// to spoil. A vertex is scaled first, then rotated, then moved.
void EntityDropMultiShape::applyShapeTransform() const
{
    glTranslatef(shapePosition_.x, shapePosition_.y, shapePosition_.z);
    glRotatef(shapeRotation_.x, 1.0f, 0.0f, 0.0f);
    glRotatef(shapeRotation_.y, 0.0f, 1.0f, 0.0f);
    glRotatef(shapeRotation_.z, 0.0f, 0.0f, 1.0f);
    glScalef(shapeScale_.x, shapeScale_.y, shapeScale_.z);
}

void EntityDropMultiShape::drawShape()
{
    switch (shapeKind_) {
    case 1:
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        setColour(colour_.x, colour_.y, colour_.z, alpha_);
        glPushMatrix();
        applyShapeTransform();
        glPopMatrix();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    case 2:
        setColour(colour_.x, colour_.y, colour_.z, alpha_);
        applyShapeTransform();
        break;
    case kShapeCylinder:
        // Init() creates the quadrics; until it has run there is nothing to draw the cylinder
        // with.
        if (!quadrics_[0])
            break;
        glPushMatrix();
        glEnable(GL_DEPTH_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        setColour(colour_.x, colour_.y, colour_.z, alpha_);
        // Turned +90 degrees about x the axis points down: from the base radius `height` above
        // the point to the top radius at the point.
        glTranslatef(shapePosition_.x, shapePosition_.y + cylinder_.z, shapePosition_.z);
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        // cylinder_ holds base radius, top radius and height in x, y and z. With height 10 over a
        // point at y 50, drawing starts at y 60 with the base radius and ends at y 50 with the top
        // radius.
        gluCylinder(quadrics_[0], cylinder_.x, cylinder_.y, cylinder_.z, kCylinderSlices, 1);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_DEPTH_TEST);
        glPopMatrix();
        break;
    default:
        break;
    }
}

void EntityDropMultiShape::Render()
{
    QB_PROFILE("EntityDropMultiShape_profile");
    DropToolServices& services = dropToolServices();
    ViewRayInput view;
    // Without terrain or view the flag itself is cleared, not just this frame skipped. The tool's
    // tick raises it again in modes 0 to 2.
    if (!services.hasTerrain() || !services.getView(view))
        visible_ = false;
    if (!visible_ || !pushWorldView())
        return;
    TerrainProjection* projection = services.getTerrainProjection();
    // Marker kinds 2 and 3 outline the patch, 1 and 3 put the shape's transform on the matrix, so
    // 3 does both. The outline comes first because it needs the plain world matrix.
    if ((markerKind_ == 2 || markerKind_ == 3) && projection)
        projection->drawPatchWireframe(shapePosition_.x, shapePosition_.z, 12, kPatchColour);
    if (markerKind_ == 1 || markerKind_ == 3)
        applyShapeTransform();
    drawShape();
    glPopMatrix();
}

void EntityDropMultiShape::Init(const char*, float, float, float)
{
    logOutput(LOG_DEBUG, "EntityDropMultiShape::Init\n");
    // Only empty slots are filled, so a second call leaks no quadric.
    for (GLUquadric*& q : quadrics_)
        if (!q)
            q = gluNewQuadric();
}

EntityDropMultiShape::~EntityDropMultiShape()
{
    for (GLUquadric*& q : quadrics_)
        if (q) {
            gluDeleteQuadric(q);
            q = nullptr;
        }
}
