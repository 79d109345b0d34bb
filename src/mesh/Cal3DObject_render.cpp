// What a model looks like: the effect and parameters of every shown chunk, chosen from its
// material's effect kind, and the four ways of drawing it.

#include "mesh/Cal3DObject.h"

#include "MeshPrivate.h"
#include "gfx/CubeMap.h"
#include "gfx/Effect.h"
#include "gfx/EffectFactory.h"
#include "gfx/GeoChunk.h"
#include "gfx/Gradient.h"
#include "gfx/Image.h"
#include "gfx/ShadowInk.h"
#include "mesh/MeshServices.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

constexpr float kBannerFlagAmount = 0.1f;
// Farther than any model's vertex from its origin: a bone box reaching it holds no vertex.
constexpr float kNoBoneBox = 1.0e6f;

// Indexed by the same entry constants as m_Effects, so the order of the names must match them.
// Both glass entries name one effect, and the nullptr entry leaves its slot in m_Effects null.
const char* const kEffectNames[Cal3DObject::kEffectEntries] = {
    "CelEffect", "SkinnedCelEffect", "GlassEffect",      "GlassEffect", "EMBM",         "SkinnedEMBM",        "Snow",
    "Ice",       "FlagEffect",       "FlagBannerEffect", nullptr,       "ShadowEffect", "SkinnedShadowEffect"};

struct Face {
    const char* file;
    unsigned int target;
};
const Face kCubeFaces[6] = {{"skybox/CloudyHills_negz.png", GL_TEXTURE_CUBE_MAP_NEGATIVE_Z},
                            {"skybox/CloudyHills_posz.png", GL_TEXTURE_CUBE_MAP_POSITIVE_Z},
                            {"skybox/CloudyHills_negx.png", GL_TEXTURE_CUBE_MAP_NEGATIVE_X},
                            {"skybox/CloudyHills_posx.png", GL_TEXTURE_CUBE_MAP_POSITIVE_X},
                            {"skybox/CloudyHills_negy.png", GL_TEXTURE_CUBE_MAP_NEGATIVE_Y},
                            {"skybox/CloudyHills_posy.png", GL_TEXTURE_CUBE_MAP_POSITIVE_Y}};

// The six sky pictures are the same for every model: loaded once into one cube map.
RefPtr<CubeMap> sharedCubeMap()
{
    static RefPtr<CubeMap> cube;
    // The static reference keeps the cube map alive between models, so the pictures are read on
    // the first call alone. A face that fails to load costs a warning and is not tried again,
    // because the cube is already set by then.
    if (!cube) {
        cube = new CubeMap;
        for (const Face& f : kCubeFaces) {
            Image image;
            if (image.Load(meshServices().mediaDir() + f.file))
                cube->SetFace(f.target, image);
            else
                logOutput(LOG_WARNING, "::CAL3DWARNING:: cube map face '%s' missing\n", f.file);
        }
    }
    return cube;
}

// Shared by InitEffects and OnEnviroChanged, so a new gradient and a later change of light take
// their nine colour values the same way.
void recolour(CelGradient& gradient)
{
    float c[9];
    Enviro::instance()->getLightColors(c);
    gradient.setColors(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
}

// Linear search over the first count entries; the rest of the array is unused, and an empty list
// matches nothing.
bool inList(const Cal3DObject::FxSubmeshList& list, int chunk)
{
    for (int i = 0; i < list.count; ++i)
        if (list.entries[i] == chunk)
            return true;
    return false;
}

} // namespace

// Records the choice and raises the dirty flag. The chunks keep their present effects until
// UpdateMaterials runs. A meshSet of kNone, or one that matches no set, makes the slot show
// nothing.
void Cal3DObject::AssignMaterialSet(int slot, int meshSet)
{
    if (slot < 0 || slot >= kSlotsPerSet) {
        // Reported, not fatal: the slots stay as they are.
        logStream(LOG_ERROR) << ">>>INCONSISTENT MATERIAL ASSIGNEMENT<<< slot " << slot << std::endl;
        logMessage(&LOG_ERROR, ">>>INCONSISTENT MATERIAL ASSIGNEMENT<<< slot %d", slot);
        return;
    }
    m_ActiveSet[slot] = meshSet;
    m_bMaterialsDirty = true;
}

void Cal3DObject::InitEffects()
{
    if (!m_pCalModel) {
        logOutput(LOG_WARNING, "::CAL3DWARNING:: no mesh to initialize yet!\n");
        return;
    }
    BuildHardwareBuffers();
    for (int e = 0; e < kEffectEntries; ++e) {
        m_Effects[e] = kEffectNames[e] ? meshServices().effect(kEffectNames[e]) : nullptr;
        m_EffectParams[e] = EffectParams();
    }
    // GL_NEAREST keeps hard steps between the shades instead of blending them. The one gradient
    // texture serves the cel, metal and ice parameters below.
    m_pCelGradient = new CelGradient(GL_NEAREST);
    recolour(*m_pCelGradient);
    m_EffectParams[FxCel].Set(ParamGradient, m_pCelGradient->getTexture());
    // The plain and the skinned glass effect are both given the parameters of the plain entry; the
    // metal pair below follows the same pattern.
    m_Effects[FxGlassEntry]->SetParams(m_EffectParams[FxGlassEntry]);
    m_Effects[FxSkinnedGlass]->SetParams(m_EffectParams[FxGlassEntry]);

    m_pCubeMap = sharedCubeMap();
    m_EffectParams[FxEMBM].Set(ParamCubeMap, m_pCubeMap->GetName());
    m_EffectParams[FxEMBM].Set(ParamMetalGradient, m_pCelGradient->getTexture());
    m_Effects[FxEMBM]->SetParams(m_EffectParams[FxEMBM]);
    m_Effects[FxSkinnedEMBM]->SetParams(m_EffectParams[FxEMBM]);

    m_EffectParams[FxIceEntry].Set(ParamIceGradient, m_pCelGradient->getTexture());
    {
        QB_PROFILE("Terrain_Render_Computeambient");
        // The point's x, y and z carry red, green and blue; alpha is fixed at opaque.
        const Point3D day = Enviro::instance()->getDaylightColor();
        RGBA_float colour;
        colour.r = day.x;
        colour.g = day.y;
        colour.b = day.z;
        colour.a = 1.0f;
        m_EffectParams[FxSnow].Set(ParamColour, colour);
    }
    // Has to come last: it copies the parameters and effect pointers filled in above into the
    // chunks.
    UpdateMaterials();
}

// Decides which chunks are shown and how. A chunk is shown when the set that holds it in
// m_MatSet_ID appears in a slot of m_ActiveSet. The outcome is kept in m_ChunkAssigned, which
// RenderSkinned and ShownTriangleCount read, so both lag behind AssignMaterialSet until this has
// run.
void Cal3DObject::UpdateMaterials()
{
    QB_PROFILE("Cal3DObject_assignEffects");
    // Everything starts hidden, so the chunks of a set that is no longer active drop out. Their
    // old effect and parameters stay in place but are not used while the flag is false.
    std::fill(std::begin(m_ChunkAssigned), std::end(m_ChunkAssigned), false);
    const int chunks = static_cast<int>(geoChunks_.size());
    for (int s = 0; s < MAX_MAT_SETS; ++s)
        for (int k = 0; k < kSlotsPerSet; ++k) {
            const int c = m_MatSet_ID[s][k];
            // kNone marks an empty slot; an index past the built chunks is skipped because it is
            // used on geoChunks_ below.
            if (c == kNone || c >= chunks)
                continue;
            bool shown = false;
            for (int a : m_ActiveSet)
                shown = shown || (a != kNone && a == s);
            // A chunk is set up once, on the first slot that reaches it, even if its set is active
            // in several slots.
            if (!shown || m_ChunkAssigned[c])
                continue;

            // Cel is the default. Glass and metal have a separate entry for hardware skinning,
            // while ice and the two flags use one entry either way. loadModelConfig gives each
            // submesh at most one effect kind, so the order of these tests does not matter for the
            // lists it fills.
            int u = m_bHWSkinned ? FxSkinnedCel : FxCel;
            if (inList(m_FxSubmeshes[ListGlass], c))
                u = m_bHWSkinned ? FxSkinnedGlass : FxGlassEntry;
            else if (inList(m_FxSubmeshes[ListMetal], c))
                u = m_bHWSkinned ? FxSkinnedEMBM : FxEMBM;
            else if (inList(m_FxSubmeshes[ListIce], c))
                u = FxIceEntry;
            else if (inList(m_FxSubmeshes[ListFlag], c))
                u = FxFlagEntry;
            else if (inList(m_FxSubmeshes[ListBannerFlag], c))
                u = FxBannerFlagEntry;

            const unsigned int texture = m_ChunkTexture[static_cast<size_t>(c)];
            GeoChunk& chunk = *geoChunks_[static_cast<size_t>(c)];
            // Glass starts from empty parameters, so nothing from an earlier assignment survives
            // beside its texture.
            if (u == FxGlassEntry || u == FxSkinnedGlass) {
                chunk.params_ = EffectParams();
                chunk.params_.Set(ParamGlassTexture, texture);
            } else if (u == FxEMBM || u == FxSkinnedEMBM) {
                // The shared metal entry is edited first and then copied into the chunk. Without
                // the Clear, an untextured chunk would inherit the texture of the metal chunk
                // handled before it.
                if (texture != kNoTexture)
                    m_EffectParams[FxEMBM].Set(ParamMetalTexture, texture);
                else
                    m_EffectParams[FxEMBM].Clear(ParamMetalTexture);
                chunk.params_ = m_EffectParams[FxEMBM];
            } else {
                // Ice and flag chunks come through here as well, so they also start from the cel
                // parameters with the gradient. The texture is set on the chunk's own parameters,
                // leaving the shared entry as it was.
                chunk.params_ = m_EffectParams[FxCel];
                if (texture != kNoTexture)
                    chunk.params_.Set(ParamTexture, texture);
                else
                    chunk.params_.Clear(ParamTexture);
                if (u == FxBannerFlagEntry)
                    chunk.params_.Set(ParamFlagAmount, kBannerFlagAmount);
            }
            chunk.effect_ = m_Effects[u];
            m_ChunkAssigned[c] = true;
        }
}

// Fills out with one 4x4 matrix per bone of the given hardware mesh, whose number is also the
// chunk's index in geoChunks_. Needs cal_hw_model_ and m_pCalModel to exist.
void Cal3DObject::BuildBoneMatrices(int hardwareMesh, BoneMatrices& out) const
{
    // Must come first: the bone count and the bone numbers b below refer to the selected mesh, not
    // to the whole skeleton.
    cal_hw_model_->selectHardwareMesh(static_cast<size_t>(hardwareMesh));
    const int bones = cal_hw_model_->getBoneCount();
    out.resize(static_cast<size_t>(bones));
    CalSkeleton* skeleton = m_pCalModel->getSkeleton();
    for (int b = 0; b < bones; ++b) {
        const CalQuaternion& q = cal_hw_model_->getRotationBoneSpace(b, skeleton);
        const CalVector& t = cal_hw_model_->getTranslationBoneSpace(b, skeleton);
        const CalMatrix r(q);
        float* m = out[static_cast<size_t>(b)].m;
        // The nine values in Cal3D's order.
        m[0] = r.dxdx;
        m[1] = r.dydx;
        m[2] = r.dzdx;
        m[3] = 0.0f;
        m[4] = r.dxdy;
        m[5] = r.dydy;
        m[6] = r.dzdy;
        m[7] = 0.0f;
        m[8] = r.dxdz;
        m[9] = r.dydz;
        m[10] = r.dzdz;
        m[11] = 0.0f;
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
        m[15] = 1.0f;
    }
}

int Cal3DObject::ShownTriangleCount() const
{
    int n = 0;
    for (size_t c = 0; c < geoChunks_.size(); ++c)
        if (m_ChunkAssigned[c])
            n += (geoChunks_[c]->last_ - geoChunks_[c]->first_) / 3;
    return n;
}

void Cal3DObject::Render(int mode)
{
    QB_PROFILE("Cal3DObject_Render");
    glPushMatrix();
    // OpenGL applies the last call to a vertex first: scale, then -90 degrees about x, then 90
    // about y. The model's z axis thus ends up as y (up), and its x axis as -z.
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    if (m_bLoaded) {
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        // loadModelConfig bakes the file's scale into the core model and sets m_Scale back to 1,
        // so that scale is not applied a second time here.
        const float s = m_Scale * m_RenderScale;
        glScalef(s, s, s);
        switch (mode) {
        case RenderCulled:
            RenderSkinned(true);
            break;
        case RenderShadowPass:
            RenderShadow();
            break;
        // Closes the shadow record itself; with RenderShadowPass that is left to the caller.
        case RenderShadowPassAlone:
            RenderShadow();
            shadowink::complete();
            break;
        case RenderBones:
            RenderSkeleton();
            break;
        case RenderUnculled:
            RenderSkinned(false);
            break;
        default:
            break; // other passes (the ghost's) draw nothing
        }
    }
    glPopMatrix();
}

void Cal3DObject::RenderSkinned(bool cull)
{
    if (!cal_hw_model_) {
        logOutput(LOG_TRACE, "::CAL3DINFO:: no wrapped object buffer to render!\n");
        return;
    }
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    Effect* current = nullptr;
    BoneMatrices& bones = m_BoneMatrices;
    for (size_t h = 0; h < geoChunks_.size(); ++h) {
        if (!m_ChunkAssigned[h])
            continue;
        GeoChunk& chunk = *geoChunks_[h];
        BuildBoneMatrices(static_cast<int>(h), bones);
        if (!chunk.effect_)
            continue;
        // Neighbouring chunks with the same effect share one Begin and End. The last effect is
        // ended after the loop.
        if (chunk.effect_ != current) {
            if (current)
                current->End();
            current = chunk.effect_;
            current->Begin();
        }
        // The parameters hold the address of m_BoneMatrices, which the next chunk overwrites, so
        // SetParams and Render must follow before the matrices are built again.
        chunk.params_.Set(ParamBones, &bones);
        current->SetParams(chunk.params_);
        current->Render(&chunk);
    }
    if (current)
        current->End();
    glDisable(GL_CULL_FACE);
}

// The shadow pass's record of what the model draws: the boxes of its bones as posed now, each
// holding every vertex the bone moves. A skinned vertex is a weighted mean of its bones' moves,
// so it lies within the hull of those boxes, and so does its place on the texture.
void Cal3DObject::RecordShadowInk()
{
    // Bone boxes describe the drawn shape only for a hardware-skinned model; otherwise the whole
    // shadow texture is recorded as touched.
    if (!m_bHWSkinned || !m_pCalModel) {
        shadowink::whole();
        return;
    }
    for (CalBone* bone : m_pCalModel->getSkeleton()->getVectorBone()) {
        // One bone without a precomputed box is enough to fall back to the whole, since its
        // vertices could lie outside the boxes added so far.
        if (!bone->getCoreBone()->isBoundingBoxPrecomputed()) {
            shadowink::whole();
            return;
        }
        // Brings the box up to the bone's present pose, so it has to precede getBoundingBox.
        bone->calculateBoundingBox();
        CalVector corners[8];
        bone->getBoundingBox().computePoints(corners);
        float xyz[24];
        bool moves = true; // a bone that moves no vertex keeps a box of no finite size
        for (int i = 0; i < 8; ++i) {
            xyz[3 * i] = corners[i].x, xyz[3 * i + 1] = corners[i].y, xyz[3 * i + 2] = corners[i].z;
            for (int k = 0; k < 3; ++k)
                moves = moves && std::fabs(xyz[3 * i + k]) < kNoBoneBox;
        }
        // One coordinate at or beyond kNoBoneBox drops the box; so does a NaN, which fails the
        // comparison.
        if (moves)
            shadowink::add(xyz, 8);
    }
}

// Draws every chunk of the active sets with one shadow effect, whatever its material. It reads
// m_MatSet_ID and m_ActiveSet directly, so a newly assigned set casts its shadow even before
// UpdateMaterials has run.
void Cal3DObject::RenderShadow()
{
    Effect* effect = m_Effects[m_bHWSkinned ? FxSkinnedShadow : FxShadow];
    if (!effect)
        return;
    if (shadowink::recording())
        RecordShadowInk();
    effect->Begin();
    EffectParams params;
    BoneMatrices& bones = m_BoneMatrices;
    for (int s = 0; s < MAX_MAT_SETS; ++s)
        for (int k = 0; k < kSlotsPerSet; ++k) {
            const int c = m_MatSet_ID[s][k];
            if (c == kNone)
                continue;
            for (int a : m_ActiveSet) {
                if (a == kNone || a != s)
                    continue;
                QB_ASSERT(c < static_cast<int>(geoChunks_.size()));
                if (m_bHWSkinned) {
                    BuildBoneMatrices(c, bones);
                    params.Set(ParamBones, &bones);
                }
                effect->SetParams(params);
                effect->Render(geoChunks_[static_cast<size_t>(c)].get());
            }
        }
    effect->End();
}

void Cal3DObject::RenderSkeleton()
{
    if (!m_pCalModel)
        return;
    CalSkeleton* skeleton = m_pCalModel->getSkeleton();
    const size_t bones = skeleton->getVectorBone().size();
    // A line needs two points of three floats and a joint one point, so 20 bones reserve 120 and
    // 60 floats, with at most one line per bone.
    std::vector<float> lines(bones * 6), points(bones * 3);
    const int lineCount = skeleton->getBoneLines(lines.data());
    const int pointCount = skeleton->getBonePoints(points.data());
    // Texturing and lighting are left off on return; line width and point size are put back to 1.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    glColor3f(0.0f, 0.0f, 0.8f);
    glBegin(GL_LINES);
    for (int i = 0; i < lineCount * 2; ++i)
        glVertex3fv(&lines[static_cast<size_t>(i) * 3]);
    glEnd();
    glLineWidth(1.0f);
    glPointSize(3.0f);
    glBegin(GL_POINTS);
    for (int i = 0; i < pointCount; ++i) {
        if (i == 2 || i == 3)
            glColor3f(1.0f, 0.0f, 0.0f);
        else
            glColor3f(0.0f, 0.0f, 1.0f);
        glVertex3fv(&points[static_cast<size_t>(i) * 3]);
    }
    glEnd();
    glPointSize(10.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_POINTS);
    // Drawn under the same transform as the bones, so these points must be in model space.
    for (const Point3D& p : m_IKDebugPoints)
        glVertex3f(p.x, p.y, p.z);
    glEnd();
    glPointSize(1.0f);
}

void Cal3DObject::OnEnviroChanged(Enviro::ENotifyProperty property)
{
    // Before InitEffects there is no gradient to recolour. The chunks keep the texture name they
    // were given, so the new colours reach them only through that same texture.
    if (property != Enviro::Time || !m_pCelGradient)
        return;
    recolour(*m_pCelGradient);
}
