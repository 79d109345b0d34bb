// Helpers of the effect GL tests (no test cases here; see EffectScene.h).
#include "EffectScene.h"

#include "gfx/SkyBoxCubeMap.h"
#include "support/SavePicture.h"
#include "support/TestSupport.h"

#include <GL/glu.h>

#include <cmath>
#include <vector>

namespace fxfamily {

namespace {

// The description lists the components in the order the floats are declared, so the two must
// change together. NumComponents() is 0 only on the first call; without that test each call would
// append the seven components again to the same static object.
struct RigidVertex {
    float pos[3], normal[3], colour[4], uv0[2], uv1[2], tangent[3], binormal[3];
    static const VertexDescription& GetVertexDescription()
    {
        static VertexDescription d;
        if (d.NumComponents() == 0)
            d.Add(VertexComponent::Position3D())
                .Add(VertexComponent::Normal())
                .Add(VertexComponent::Colour())
                .Add(VertexComponent::TexCoord2D0())
                .Add(VertexComponent::TexCoord2D1())
                .Add(VertexComponent::Tangent())
                .Add(VertexComponent::Binormal());
        return d;
    }
};

// Bone indices are stored as floats like the rest, four per vertex, and pair up with the four
// weights by position: weights[k] belongs to bones[k].
struct SkinnedVertex {
    float pos[3], normal[3], colour[4], uv0[2], uv1[2], weights[4], bones[4];
    static const VertexDescription& GetVertexDescription()
    {
        static VertexDescription d;
        if (d.NumComponents() == 0)
            d.Add(VertexComponent::Position3D())
                .Add(VertexComponent::Normal())
                .Add(VertexComponent::Colour())
                .Add(VertexComponent::TexCoord2D0())
                .Add(VertexComponent::TexCoord2D1())
                .Add(VertexComponent::BoneWeights4())
                .Add(VertexComponent::BoneIndices4());
        return d;
    }
};

// The four vertices of a particle share pos; only corner and atlas tell them apart, so the quad
// has no extent until the offset is applied.
struct CloudVertex {
    float pos[3], corner[2], atlas[2];
    static const VertexDescription& GetVertexDescription()
    {
        static VertexDescription d;
        if (d.NumComponents() == 0)
            d.Add(VertexComponent::Position3D())
                .Add(VertexComponent::TexCoord2D0())
                .Add(VertexComponent::TexCoord2D1());
        return d;
    }
};

// The grid has 13 rows of 19 points, 247 in all, which fits the 16-bit indices built below.
constexpr int kRings = 12, kSegments = 18;
constexpr float kPi = 3.14159265f;

struct SpherePoint {
    float pos[3], normal[3], uv[2], tangent[3], binormal[3];
};

// Walks the rings from the top pole down and each ring once round, so point (r, s) sits at index r
// * (kSegments + 1) + s; sphereIndices relies on that order. The first and last point of a ring
// share a position but not a u (0 and 1), which lets the texture close without running backwards.
std::vector<SpherePoint> spherePoints()
{
    std::vector<SpherePoint> points;
    for (int r = 0; r <= kRings; ++r)
        for (int s = 0; s <= kSegments; ++s) {
            const float theta = kPi * static_cast<float>(r) / kRings,
                        phi = 2.0f * kPi * static_cast<float>(s) / kSegments;
            SpherePoint p{};
            p.normal[0] = std::sin(theta) * std::cos(phi);
            p.normal[1] = std::cos(theta);
            p.normal[2] = std::sin(theta) * std::sin(phi);
            // On a unit sphere about the origin the outward normal and the position are the same
            // vector.
            for (int k = 0; k < 3; ++k)
                p.pos[k] = p.normal[k];
            p.uv[0] = static_cast<float>(s) / kSegments;
            p.uv[1] = static_cast<float>(r) / kRings;
            // Tangent and binormal are the directions of growing phi and growing theta. Both are
            // of length one even at the poles, where the position itself no longer depends on phi.
            // The tangent's y stays 0 from the initialisation.
            p.tangent[0] = -std::sin(phi);
            p.tangent[2] = std::cos(phi);
            p.binormal[0] = std::cos(theta) * std::cos(phi);
            p.binormal[1] = -std::sin(theta);
            p.binormal[2] = std::cos(theta) * std::sin(phi);
            points.push_back(p);
        }
    return points;
}

// Triangles wound counter-clockwise seen from outside.
RefPtr<IndexBuffer> sphereIndices(const std::vector<SpherePoint>& points)
{
    std::vector<uint16_t> idx;
    // Compares the face normal with the sum of the corners, which points outward because the
    // sphere is centred on the origin. A negative product means the winding is clockwise from
    // outside, and b and c are swapped; callers may therefore pass the corners in either order.
    auto tri = [&](int a, int b, int c) {
        const float* pa = points[static_cast<size_t>(a)].pos;
        const float* pb = points[static_cast<size_t>(b)].pos;
        const float* pc = points[static_cast<size_t>(c)].pos;
        const float u[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const float v[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float out =
            n[0] * (pa[0] + pb[0] + pc[0]) + n[1] * (pa[1] + pb[1] + pc[1]) + n[2] * (pa[2] + pb[2] + pc[2]);
        // In the first row a and b are both the top pole, so the triangle (a, c, b) has no area
        // and its normal no direction to judge by.
        if (std::fabs(out) < 1e-9f)
            return; // degenerate at the poles
        idx.push_back(static_cast<uint16_t>(a));
        idx.push_back(static_cast<uint16_t>(out > 0 ? b : c));
        idx.push_back(static_cast<uint16_t>(out > 0 ? c : b));
    };
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // The cell's corners: b follows a on the same ring, c and d lie one ring below. For r
            // = 1 and s = 2 they are 21, 22, 40 and 41. The two triangles share the edge from b to
            // c.
            const int a = r * (kSegments + 1) + s, b = a + 1, c = a + kSegments + 1, d = c + 1;
            tri(a, c, b);
            tri(b, c, d);
        }
    // The element size 2 matches the uint16_t pointer used for the copy, and the count is set
    // before Lock because the copy writes idx.size() elements through it.
    RefPtr<IndexBuffer> ib(new IndexBuffer(VertexBuffer::Static, 2));
    ib->SetNumIndices(static_cast<int>(idx.size()));
    auto* p = static_cast<uint16_t*>(ib->Lock());
    std::copy(idx.begin(), idx.end(), p);
    ib->Unlock();
    ib->Upload();
    return ib;
}

// Green grows from 0.75 at the top to 0.95 at the bottom and blue from 0.6 to 0.9 around the
// sphere, so no channel leaves the range 0 to 1. Alpha is 1 everywhere.
void colourOf(const SpherePoint& p, float out[4])
{
    out[0] = 0.9f;
    out[1] = 0.75f + 0.2f * p.uv[1];
    out[2] = 0.6f + 0.3f * p.uv[0];
    out[3] = 1.0f;
}

// V cannot be deduced and must be named by the caller, who then fills the buffer through a
// VertexAccessor of the same type. The count is in vertices, not bytes.
template <class V> RefPtr<VertexBuffer> makeBuffer(int count)
{
    RefPtr<VertexBuffer> vb(new VertexBuffer(VertexBuffer::Static));
    vb->SetVertexDescription(&V::GetVertexDescription());
    vb->SetNumVertices(count);
    return vb;
}

} // namespace

// Copies the grid point by point, with the same coordinates in both texture sets. The chunk leaves
// here without any parameters; setMaterialParams adds them.
RefPtr<GeoChunk> makeRigidSphere()
{
    const std::vector<SpherePoint> points = spherePoints();
    RefPtr<GeoChunk> chunk(new GeoChunk);
    chunk->vb_ = makeBuffer<RigidVertex>(static_cast<int>(points.size()));
    {
        // The inner braces end the accessor's life before Invalidate is called on the buffer it
        // writes to.
        VertexAccessor<RigidVertex> v(chunk->vb_.get());
        for (size_t i = 0; i < points.size(); ++i) {
            const SpherePoint& p = points[i];
            RigidVertex& o = v[static_cast<int>(i)];
            std::copy(p.pos, p.pos + 3, o.pos);
            std::copy(p.normal, p.normal + 3, o.normal);
            colourOf(p, o.colour);
            std::copy(p.uv, p.uv + 2, o.uv0);
            std::copy(p.uv, p.uv + 2, o.uv1);
            std::copy(p.tangent, p.tangent + 3, o.tangent);
            std::copy(p.binormal, p.binormal + 3, o.binormal);
        }
    }
    chunk->vb_->Invalidate();
    chunk->ib_ = sphereIndices(points);
    return chunk;
}

// Replaces whatever bones held with 29 matrices and puts the address of that container, not a
// copy, into slot 2. The caller can thus still change the matrices afterwards, and the chunk sees
// the change.
RefPtr<GeoChunk> makeSkinnedSphere(BoneMatrices& bones)
{
    // Every bone the identity but the top one, which lifts the upper half a little: the
    // skinned sphere looks like the rigid one, stretched.
    bones.assign(29, matrix_t{});
    // Element 13 is the y translation of a column-major matrix. A vertex that follows this bone
    // with weight 0.5 rises by 0.075.
    bones[28].m[13] = 0.15f;
    const std::vector<SpherePoint> points = spherePoints();
    RefPtr<GeoChunk> chunk(new GeoChunk);
    chunk->vb_ = makeBuffer<SkinnedVertex>(static_cast<int>(points.size()));
    {
        VertexAccessor<SkinnedVertex> v(chunk->vb_.get());
        for (size_t i = 0; i < points.size(); ++i) {
            const SpherePoint& p = points[i];
            SkinnedVertex& o = v[static_cast<int>(i)];
            std::copy(p.pos, p.pos + 3, o.pos);
            std::copy(p.normal, p.normal + 3, o.normal);
            colourOf(p, o.colour);
            std::copy(p.uv, p.uv + 2, o.uv0);
            std::copy(p.uv, p.uv + 2, o.uv1);
            const bool upper = p.pos[1] > 0.0f;
            // The weights add up to 1, so identity bones leave a vertex where it is. The fourth
            // weight is 0, which makes its index irrelevant.
            const float weights[4] = {0.5f, 0.25f, 0.25f, 0.0f};
            // The third index runs through 0 to 28 over and over, so with 247 points every bone of
            // the array is referenced. Where it comes to 28 on an upper vertex, the lift is 0.75 *
            // 0.15 = 0.1125.
            const float indices[4] = {upper ? 28.0f : 3.0f, 27.0f, static_cast<float>(i % 29), 0.0f};
            std::copy(weights, weights + 4, o.weights);
            std::copy(indices, indices + 4, o.bones);
        }
    }
    chunk->vb_->Invalidate();
    chunk->ib_ = sphereIndices(points);
    chunk->params_.Set(2, &bones);
    return chunk;
}

RefPtr<GeoChunk> makeCloud()
{
    constexpr int kParticles = 12;
    RefPtr<GeoChunk> chunk(new GeoChunk);
    chunk->vb_ = makeBuffer<CloudVertex>(4 * kParticles);
    // There is no index buffer: each run of four vertices is one quad, in the order of the corners
    // table.
    chunk->vb_->SetPrimitiveType(GL_QUADS);
    {
        VertexAccessor<CloudVertex> v(chunk->vb_.get());
        const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (int p = 0; p < kParticles; ++p) {
            const float a = 2.0f * kPi * static_cast<float>(p) / kParticles;
            // The centres lie on an ellipse of half axes 0.6 and 0.3 whose height swings three
            // times per turn. Particle 3 has a = pi / 2 and lands at (0, -0.25, 0.3).
            const float centre[3] = {0.6f * std::cos(a), 0.25f * std::sin(3.0f * a), 0.3f * std::sin(a)};
            // The atlas is treated as 4 by 4 tiles of side 0.25, one per particle. Particle 6
            // starts at (0.5, 0.25); twelve particles use the first three rows.
            const float u0 = 0.25f * static_cast<float>(p % 4), v0 = 0.25f * static_cast<float>((p / 4) % 4);
            for (int c = 0; c < 4; ++c) {
                CloudVertex& o = v[4 * p + c];
                std::copy(centre, centre + 3, o.pos);
                o.corner[0] = corners[c][0];
                o.corner[1] = corners[c][1];
                // Moves the corner from -0.5..0.5 to 0..1 and scales it to one tile, so the quad's
                // edges coincide with the tile's.
                o.atlas[0] = u0 + (corners[c][0] + 0.5f) * 0.25f;
                o.atlas[1] = v0 + (corners[c][1] + 0.5f) * 0.25f;
            }
        }
    }
    chunk->vb_->Invalidate();
    chunk->params_.Set(29, 0.9f);
    chunk->params_.Set(30, RGB_float_pair{RGB_float{0.7f, 0.7f, 0.7f}, RGB_float{0.95f, 0.95f, 1.0f}});
    chunk->params_.Set(31, Point3D(0.0f, 0.0f, 0.0f));
    // The third component is the reciprocal of the distance between the first two, 0.7 - (-0.7) =
    // 1.4; change them together.
    chunk->params_.Set(32, Point3D(-0.7f, 0.7f, 1.0f / 1.4f));
    chunk->params_.Set(33, matrix_t{});
    chunk->params_.Set(34, false);
    return chunk;
}

// Builds most textures in memory and takes the cloud atlas and the sky box from the media tree, so
// the media path and a picture loader must be set up beforehand. It needs a current GL context.
Textures makeTextures(ResourceEngine& resources)
{
    Textures t;
    std::vector<unsigned char> checker(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Squares of 8 by 8 texels alternate: the texel (8, 0) gives 1 + 0, which is odd and
            // dark, and (8, 8) gives 2 and is bright.
            const bool dark = ((x / 8) + (y / 8)) % 2 != 0;
            unsigned char* p = &checker[static_cast<size_t>((y * 64 + x) * 4)];
            p[0] = dark ? 120 : 250;
            p[1] = dark ? 60 : 210;
            p[2] = dark ? 40 : 90;
            p[3] = 255;
        }
    t.colour = new Texture2;
    t.colour->SetImage(checker.data(), 64, 64, gfx::TF_RGBA8, Texture::UnsignedByte);
    // Linear filtering reads the base level alone. A mipmap filter would need the smaller levels,
    // which are not uploaded here.
    t.colour->SetMinFilter(Texture::Linear);

    // Read as 2 * c / 255 - 1, these bytes give nearly (0, 0, 1), a normal straight out of the
    // surface. A single texel is enough, since it is returned for every coordinate.
    const unsigned char flat[4] = {128, 128, 255, 255};
    t.normalMap = new Texture2;
    t.normalMap->SetImage(flat, 1, 1, gfx::TF_RGBA8, Texture::UnsignedByte);
    t.normalMap->SetMinFilter(Texture::Linear);
    const unsigned char grey[4] = {128, 128, 128, 255};
    t.heightMap = new Texture2;
    t.heightMap->SetImage(grey, 1, 1, gfx::TF_RGBA8, Texture::UnsignedByte);
    t.heightMap->SetMinFilter(Texture::Linear);

    std::vector<unsigned char> light(32 * 32 * 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            for (int k = 0; k < 3; ++k)
                light[static_cast<size_t>((y * 32 + x) * 3 + k)] = static_cast<unsigned char>(150 + 3 * y);
    t.lighting = new Texture2;
    t.lighting->SetImage(light.data(), 32, 32, gfx::TF_RGB8, Texture::UnsignedByte);
    t.lighting->SetMinFilter(Texture::Linear);

    // The cast yields null for a resource of another type, and for null itself. The caller has to
    // check clouds before using it.
    t.clouds = dynamic_cast<Texture2*>(resources.getResourceWithArgs("sky/clouds.png", 0, 1, ""));
    t.gradient = new CelGradient(GL_NEAREST);
    t.gradient->setColors(1.0f, 1.0f, 1.0f, 0.8f, 0.82f, 0.9f, 0.55f, 0.6f, 0.75f);
    t.sky = loadSkyBoxCubeMap(resources.getMediaPath());
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

// One picture serves slots 5, 6 and 14, and one gradient serves 25 to 27. The slots hold bare GL
// names that keep no texture alive, so t has to outlive the drawing. Slot 29 is left empty on
// purpose: the flag test counts on its default.
void setMaterialParams(GeoChunk& chunk, const Textures& t)
{
    const unsigned int colour = t.colour->GetName();
    chunk.params_.Set(5, colour);
    chunk.params_.Set(6, colour);
    chunk.params_.Set(13, t.heightMap->GetName());
    chunk.params_.Set(14, colour);
    chunk.params_.Set(17, t.normalMap->GetName());
    chunk.params_.Set(EffectParams::CubeMap0, t.sky->GetName());
    chunk.params_.Set(25, t.gradient->getTexture());
    chunk.params_.Set(26, t.gradient->getTexture());
    chunk.params_.Set(27, t.gradient->getTexture());
    chunk.params_.Set(35, false);
}

// lookAt takes eye, up and target in that order. The same view is set with gluLookAt in
// beginFrame; the two must agree, or effects would compute with another eye than the one that
// draws.
TestCamera::TestCamera() : eye_(0.0f, 0.0f, 4.0f)
{
    matrix_.lookAt(eye_, Point3D(0.0f, 1.0f, 0.0f), Point3D(0.0f, 0.0f, 0.0f));
}

SkyShaderState testSky()
{
    SkyShaderState s;
    const Point3D toSun = Point3D(0.4f, 0.7f, 0.6f).unit();
    // toSun points at the sun while lightDirection is the way the light travels, hence the minus
    // signs.
    s.lightDirection[0] = -toSun.x;
    s.lightDirection[1] = -toSun.y;
    s.lightDirection[2] = -toSun.z;
    // This agrees with the direction above: the cosine of 0.8 is about 0.697, which is also
    // toSun.y after normalising.
    s.sunTheta = 0.8f;
    const float betaR[3] = {6.95e-6f, 1.18e-5f, 2.44e-5f}, betaM[3] = {4e-6f, 4e-6f, 4e-6f};
    for (int c = 0; c < 3; ++c) {
        s.betaRayleigh[c] = betaR[c];
        s.betaRayleighAngular[c] = betaR[c] * 0.06f;
        s.betaMie[c] = betaM[c];
        s.betaMieAngular[c] = betaM[c] * 0.08f;
    }
    const float sun[3] = {0.045f, 0.042f, 0.036f}, day[3] = {1.0f, 0.97f, 0.92f}, shadow[3] = {0.3f, 0.36f, 0.55f};
    for (int c = 0; c < 3; ++c) {
        s.sunColor[c] = sun[c];
        s.daylightColor[c] = day[c];
        s.shadowColor[c] = shadow[c];
    }
    return s;
}

// Puts back state that an effect may leave changed, since one test draws many effects in the same
// context. Wireframe, for one, ends with the depth test off and culling on.
void beginFrame(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, 0.5, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 4, 0, 0, 0, 0, 1, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask, so writing must be on before the depth buffer can be cleared
    // below.
    glDepthMask(GL_TRUE);
    // Counts down so that unit 0 is the active one when the loop ends.
    for (int unit = 3; unit >= 0; --unit) {
        glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glColor4f(1, 1, 1, 1);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Expects the camera on the modelview matrix, as beginFrame leaves it, and puts it back with the
// pop. Begin still sees the plain view; the world matrix is there only for the object's own
// SetParams and Render.
void drawWith(Effect& effect, GeoChunk& chunk)
{
    // Effects that take their textures in Begin read the parameters set before it.
    effect.SetParams(chunk.params_);
    effect.Begin();
    glPushMatrix();
    glMultMatrixf(chunk.worldMatrix_.m);
    effect.SetParams(chunk.params_);
    effect.Render(&chunk);
    glPopMatrix();
    effect.End();
}

namespace {
constexpr int kSide = 160;
// Reads a square of RGBA bytes around the frame's middle, bottom row first. The frame must be at
// least side pixels wide and high, or the square would reach outside it. In a 640 by 480 frame a
// side of 320 starts at (160, 80).
std::vector<unsigned char> centre(int width, int height, int side)
{
    std::vector<unsigned char> p(static_cast<size_t>(side * side * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(width / 2 - side / 2, height / 2 - side / 2, side, side, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}
} // namespace

void saveCentre(int width, int height, const std::string& name)
{
    constexpr int kPicture = 320; // the whole sphere and a margin
    std::vector<unsigned char> p = centre(width, height, kPicture);
    // Technique names contain "::", and labels may contain spaces; each such character becomes an
    // underscore, so "iceeffect::X" turns into "iceeffect__X".
    std::string file = name;
    for (char& c : file)
        if (c == ':' || c == ' ')
            c = '_';
    qbtest::savePicture(p, kPicture, kPicture, "effects/" + file + ".png", 4);
}

int changedPixels(int width, int height)
{
    const int side = kSide;
    const std::vector<unsigned char> p = centre(width, height, side);
    int changed = 0;
    for (int i = 0; i < side * side; ++i) {
        const unsigned char* q = &p[static_cast<size_t>(i * 4)];
        // The clear colour 0.5 reads back as 127 or 128, and the tolerance of 6 absorbs that. A
        // channel value of 135 counts as changed, 134 does not. Alpha is ignored. The result is at
        // most 160 * 160 = 25600.
        if (std::abs(q[0] - 128) > 6 || std::abs(q[1] - 128) > 6 || std::abs(q[2] - 128) > 6)
            ++changed;
    }
    return changed;
}

} // namespace fxfamily
