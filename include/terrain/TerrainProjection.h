#pragma once
// What lies on the ground: the soft sun shadows of the shadow casters (their shadow texture
// projected from the sun onto a small patch of terrain triangles under them), decal textures
// laid onto the ground (plain and turned), the outline of a drop-point area and a depth-only
// patch under a named object. The terrain owns one projection; its Render runs the shadow pass,
// entities, the rider and the editor call the other operations while drawing.
//
// Patches are the terrain's local vertex squares (Terrain::getLocalPatch): half-size n gives
// 2n x 2n vertices, row by row. A patch that reaches off the field is not drawn. Every drawing
// call uses the fixed-function pipeline and needs a current GL context with the camera's view on
// the model-view matrix. Main thread only.

#include "gfx/ShadowInk.h"
#include "sky/TextureProjector.h"
#include "terrain/ShadowWindow.h"
#include "utils/Math3D.h"

#include <functional>
#include <string>
#include <vector>

class AbstractEntity;
class Terrain;

// What the projection needs of the running game. Empty entries answer "none".
struct ProjectionServices {
    // The scene object of that name, or null.
    std::function<AbstractEntity*(const std::string& name)> findObject;
    // The length of the shadow-caster list and its name i ("NULL" past its end).
    std::function<int()> shadowCasterCount;
    std::function<std::string(int index)> shadowCasterName;
    // The sun: the unit direction of its light (from the sun towards the ground) and its first
    // light colour; and where the shadow colour is stored. Empty: the sun straight overhead, white
    // light, the colour not stored.
    std::function<Point3D()> lightDirection;
    std::function<void(float rgb[3])> lightColour;
    std::function<void(float r, float g, float b)> setShadowColour;
    // The height of the first static-ground hit of a ray cast straight down from (x, y, z);
    // false when the ray meets no ground.
    std::function<bool(float x, float y, float z, float& height)> groundBelow;
};

// One vertex as the last drawing call sent it (texture coordinates 0 where none were sent).
struct ProjectedVertex {
    Point3D position;
    float s = 0.0f, t = 0.0f;
    float shade = 1.0f; // the vertex colour's grey (shadow patches), else 1
};

// A vertex of a shadow patch's grid as it is drawn: lifted off the ground, grey.
struct ShadowGridVertex {
    float x, y, z;
    float shade[3];
};

namespace projection {
// Height of the drawn triangles above the ground they cover.
constexpr float kLift = 0.05f;
// The half-size band of a shadow patch from k = dot(towards the sun, ground normal): 7 below
// 0.3, 6 below 0.6, 5 up to 1, 4 above; 0 (nothing drawn) when k <= 0.
int shadowBand(float k);
// An entity's size value: the largest extent of its bounding box; 1.0 while the box is empty.
float objectSize(const AbstractEntity& entity);
// Whether the caster is drawn as the helicopter (its name starts with "heli").
bool isHeli(const std::string& name);
} // namespace projection

class TerrainProjection {
  public:
    // terrain: not owned, outlives the projection. The newest projection becomes current().
    explicit TerrainProjection(Terrain* terrain, ProjectionServices services = ProjectionServices());
    ~TerrainProjection();
    TerrainProjection(const TerrainProjection&) = delete;
    TerrainProjection& operator=(const TerrainProjection&) = delete;

    // The projection of the newest live terrain, or null.
    static TerrainProjection* current();
    ProjectionServices& services() { return services_; }

    // ---- the shadow pass ----
    // For every shadow caster in list order until "NULL": landing point, projector, shadow patch.
    // A caster missing from the scene prints "OBJWARNING: missing rider <name> in
    // terrain::CreateLocalPatch" and the pass goes on with the next one.
    void CreateLocalPatch();
    // Places the projector: a frustum of +-0.05 x size at 7 .. 10 x size, 200 m from the object
    // towards the sun, looking at it.
    void UpdateTerrain(const std::string& name);
    // Where the sun's ray through the object (raised by half its size) meets the ground, walked
    // in 2 m steps (at most 50); (0, 0, 0) when the object stands in the terrain's shadow or is
    // missing.
    Point3D getpatchtarget(const std::string& name);
    // Draws the shadow patch at target: band from the sun's angle on the slope, shadow colour
    // stored in the time of day, triangles facing the sun only, border vertices white so the
    // shadow fades out. Nothing without a shadow texture (entity texture slot 0), with the sun
    // below the slope or off the field. Drawn within a scissor box around where the shadow
    // texture falls on them (see ShadowWindow.h; the rest would multiply the frame by white),
    // leaving the scissor as it was. Leaves fog, lighting, polygon offset, texturing, culling
    // and blending off, depth test and depth writes on, polygon mode fill, the texture matrix
    // identity and the matrix mode model-view.
    void CreateTerrainTriangles(const Point3D& target, const std::string& name);
    // Whether the caster's shadow patch can change a pixel of the frame, seen with cameraView (the
    // camera's world-to-eye matrix; the terrain's world matrix is added as the scene adds it), the
    // current GL projection and viewport. False when CreateTerrainTriangles would draw nothing or
    // its shadow texture falls on no triangle in view: then the texture need not be drawn. The
    // projector is placed as UpdateTerrain places it; a missing caster answers true.
    bool shadowShows(const std::string& name, const Matrix4& cameraView);
    // True when the ground at (x, z) faces the direction v (dot with its normal > 0).
    bool facesLight(float x, float z, const Point3D& v) const;

    // ---- decals and outlines ----
    // Lays the texture onto a patch of half-size trunc(8 x size) / 2 around (x, z), each vertex
    // dropped onto the ground by a ray from 200 m above: the texture is centred on the point and
    // covers the middle half of the patch (its clamped edge beyond). Nothing for texture 0 or
    // a size below 0.25. Leaves polygon offset and texturing off, depth writes and culling on,
    // the colour white, the texture matrix popped and the matrix mode model-view.
    void drawProjectedTexture(float x, float y, float z, unsigned int texture, float size);
    // As above on a patch of side 2 x trunc(side / 2) vertices pulled towards the position by
    // scale, the whole texture on it, turned by the heading of matrix and modulated by the
    // current colour. flag is not read.
    void drawProjectedTextureRotated(float x, float y, float z, const Matrix4& matrix, int side, unsigned int texture,
                                     int flag, float scale);
    // The cells of the patch of half-size side / 2 around (x, z) as line quads, lifted by the
    // drop-point lift (0.1 until the first outline, then 0.8): black, then the colour with alpha
    // 0.9. Leaves fog, lighting and texturing off and polygon mode fill.
    void drawPatchWireframe(float x, float z, int side, const float colour[3]);
    // The normalised mean of the ground normals of the 4 x 4 patch around (x, z); (0, 1, 0) off
    // the field.
    Point3D getPatchNormal(float x, float z) const;
    // Fills only the depth buffer with the patch of side 8 + 2 x trunc(size / 2) under the named
    // object (terrain::CreateTerrainTriangles). Leaves blending, lighting, lights 0 and 1,
    // texturing and culling off, depth writes and colour writes on.
    void drawDepthPatch(const std::string& name);

    // ---- what the last drawing call sent (for checks and tools) ----
    // Triangles (quads for outlines, each outline pass counted) of the last drawing call.
    int getLastPrimitiveCount() const { return lastPrimitives_; }
    const std::vector<ProjectedVertex>& getLastVertices() const { return lastVertices_; }
    // Vertices per side of the last fetched patch.
    int getLastPatchSide() const { return lastPatchSide_; }
    TextureProjector& getProjector() { return projector_; }
    static float getDropPointLift();

  private:
    // The 2n x 2n vertices around (x, z) into patch_; false off the field or reaching off it.
    bool fetchPatch(float x, float z, int n);
    const Point3D& patchAt(int col, int row) const
    {
        return patch_[size_t(row) * size_t(lastPatchSide_) + size_t(col)];
    }
    Point3D lightDirection() const;
    struct View {
        Matrix4 modelView, projection;
        int viewport[4] = {0, 0, 0, 0};
    };
    static View viewFromGL();
    // The patch's triangles that face the sun, as index triples (row * side + col).
    void shadowTriangles(const std::vector<Point3D>& patch, int side, const Point3D& towardsSun,
                         std::vector<int>& out) const;
    // The texture matrix the shadow patch is drawn with.
    Matrix4 shadowTextureMatrix(bool heli, int n) const;
    // The shadow texture matrix mapped so that the part of the texture a shadow can show (what
    // the caster drew into, ink, widened by the filter's reach) spans 0 to 1.
    Matrix4 shadowReachMatrix(bool heli, int n, const InkBounds& ink, int textureSize) const;
    // Where the triangles of patch_ (lifted as drawn) can change the frame, reach from
    // shadowReachMatrix.
    ShadowWindow shadowPatchWindow(const std::vector<int>& triangles, const Matrix4& reach, const View& view) const;
    AbstractEntity* find(const std::string& name) const;
    void dropPatchOntoGround();
    // The fetched patch as textured triangles: the whole texture over it, or its middle half
    // centred on decalCentre_.
    void drawDecalPatch(bool wholeTexture);
    void beginRecord();
    void emit(const Point3D& p, float s, float t, float shade);

    Terrain* terrain_;
    ProjectionServices services_;
    TextureProjector projector_;
    std::vector<Point3D> patch_;
    Point3D decalCentre_;
    std::vector<ProjectedVertex> lastVertices_;
    std::vector<ShadowGridVertex> shadowGrid_;
    int lastPrimitives_ = 0;
    int lastPatchSide_ = 0;
};

namespace terrain {
// The depth-only patch under the named object, through the current projection (nothing without
// one). A missing object prints "OBJWARNING: missing rider <name> in
// terrain::CreateTerrainTriangles".
void CreateTerrainTriangles(const std::string& name);
} // namespace terrain
