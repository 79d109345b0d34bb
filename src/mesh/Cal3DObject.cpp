// The skinned model: construction, loading, the shared skinned buffers, the per-tick update and
// the animation operations.

#include "mesh/Cal3DObject.h"

#include "utils/Log.h"

#include "MeshPrivate.h"
#include "debug/Tweaker.h"
#include "gfx/CubeMap.h"
#include "gfx/Effect.h"
#include "gfx/GeoChunk.h"
#include "gfx/Gradient.h"
#include "gfx/IndexBuffer.h"
#include "gfx/Texture.h"
#include "gfx/VertexBuffer.h"
#include "mesh/MeshServices.h"
#include "platform/MediaManifest.h"
#include "utils/Assert.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>

// Builds a skinned model from its configuration, splits it into shared vertex and index buffers
// with one chunk per hardware mesh, and advances its animation every tick. Load must come first:
// it creates the instance that the buffers, the update and the animation calls work on. The update
// then passes the world matrix to the chunks, smooths the ragdoll weight, renews the pose action,
// runs the mixer, turns the head and refreshes the bone boxes, in that order. Callers use their
// own animation indexes, which m_AnimId maps to core animation ids. The three toggles are shared
// by all models.
int Cal3DObject::s_ToggleUpdate = 1;
int Cal3DObject::s_ToggleCALIK = 1;
int Cal3DObject::s_ToggleUpdateVBO = 1;

namespace {

// Wall-clock gaps longer than this (a pause, a long load) would make the animation jump: actions
// would end at once and fire their callbacks. The update advances by at most this much.
constexpr float kMaxUpdateStep = 0.1f;
// Number of ticks averaged into the ragdoll weight; a longer history gives a softer but later
// response.
constexpr size_t kWeightHistory = 10;
// Seconds, used as both the fade-in and the fade-out of the pose action.
constexpr float kPoseDelay = 0.5f;
// How far short of the end of its fade-in the pose action is held.
constexpr float kPoseHold = 0.001f;

// 80 bytes: position, normal, colour, texture set 1, four weights, four bone indices.
struct SkinnedVertex {
    // The order and sizes of these fields must agree with the component list below and with the
    // kOffset constants, since the hardware model writes through raw byte offsets.
    float position[3];
    float normal[3];
    float colour[4];
    float uv[2];
    float weights[4];
    float indices[4];
    static const VertexDescription& GetVertexDescription()
    {
        static VertexDescription d;
        // The description is a function-local static, so the components are added on the first
        // call only; later calls find it filled. The buffers keep a pointer to it, which stays
        // valid for the whole run.
        if (d.NumComponents() == 0)
            d.Add(VertexComponent::Position3D())
                .Add(VertexComponent::Normal())
                .Add(VertexComponent::Colour())
                .Add(VertexComponent::TexCoord2D1())
                .Add(VertexComponent::BoneWeights4())
                .Add(VertexComponent::BoneIndices4());
        return d;
    }
};
// A padding byte or a changed field would shift the attributes, so the size is checked at compile
// time: 12 + 12 + 16 + 8 + 16 + 16 = 80.
static_assert(sizeof(SkinnedVertex) == 80, "skinned vertex layout");
// Byte offsets into SkinnedVertex: the normal follows 12 bytes of position, and the uv follows 12
// + 12 + 16 = 40. The colour at 24 has no constant because the hardware model does not write it;
// BuildHardwareBuffers fills it through the struct.
constexpr int kOffsetNormal = 12, kOffsetUV = 40, kOffsetWeights = 48, kOffsetIndices = 64;

void registerModelTweakables()
{
    // Every constructor calls this, but the toggles are static members, so one registration serves
    // all models and the flag keeps later models from adding duplicates.
    static bool done = false;
    if (done)
        return;
    done = true;
    Tweaker* t = Tweaker::instance();
    t->addTweakable("Toggle Update", &Cal3DObject::s_ToggleUpdate, 0, 1, 1, "CAL3D");
    t->addTweakable("Toggle CALIK", &Cal3DObject::s_ToggleCALIK, 0, 1, 1, "CAL3D");
    t->addTweakable("Toggle Update VBO", &Cal3DObject::s_ToggleUpdateVBO, 0, 1, 1, "CAL3D");
}

} // namespace

// Leaves the object empty but consistent: the group tables hold "-" and kNone, which stand for an
// unused entry. No file is read until Load.
Cal3DObject::Cal3DObject(const std::string& modelName) : m_ModelName(modelName)
{
    registerModelTweakables();
    resetConfigTables();
    for (int g = 0; g < kGroups; ++g) {
        m_SetCount[g] = 0;
        for (int k = 0; k < kGroupEntries; ++k) {
            m_SetName[g][k] = "-";
            m_SetId[g][k] = kNone;
        }
    }
    for (int& s : m_ActiveSet)
        s = kNone;
    std::fill(std::begin(m_ChunkAssigned), std::end(m_ChunkAssigned), false);
    // The cel bands follow the hour; the slot holder disconnects when the model goes.
    if (Enviro* enviro = Enviro::instance())
        enviro->connect(this, &Cal3DObject::OnEnviroChanged);
}

// The order matters. Callbacks are taken off their core animations while these still exist, the
// instance and the hardware model go before the core model they were built from, and the pose
// animation is released last because the core model still holds a reference to it.
Cal3DObject::~Cal3DObject()
{
    for (auto& slot : m_Callbacks)
        if (slot) {
            // The core animation keeps a raw pointer to the slot, so it has to forget it before
            // the slot is freed.
            if (slot->registeredWith)
                slot->registeredWith->removeCallback(slot.get());
            slot.reset();
        }
    m_CallbackEntries.clear();
    delete m_pCalModel;
    delete cal_hw_model_;
    if (m_pCalCoreModel) {
        // The loaded clips' tracks go with the model; the pose animation frees its own.
        CalCoreAnimation* pose = m_pRagdollCoreAnim ? m_pRagdollCoreAnim->core() : nullptr;
        // The pose animation sits in the same list as the loaded clips, so it is compared by
        // pointer and skipped; destroying its tracks here would free them a second time when its
        // owner is reset.
        for (int i = 0; i < m_pCalCoreModel->getCoreAnimationCount(); ++i)
            if (CalCoreAnimation* clip = m_pCalCoreModel->getCoreAnimation(i); clip && clip != pose)
                mesh::destroyTracks(*clip);
    }
    delete m_pCalCoreModel; // drops its reference to the pose animation
    m_pRagdollCoreAnim.reset();
}

// The guard for calls that take a caller's animation index: it must be in range, be mapped to a
// core animation (a negative id means unmapped) and have an instance to play on. False before Load
// has made the instance.
bool Cal3DObject::isValidAnim(int index) const
{
    return index >= 0 && index < kMaxAnimations && m_AnimId[index] >= 0 && m_pCalModel;
}

// Counts the core animations, so the pose animation is included once it has been added to the core
// model.
int Cal3DObject::AnimationCount() const
{
    return m_pCalCoreModel ? m_pCalCoreModel->getCoreAnimationCount() : 0;
}

float Cal3DObject::AnimationTime() const
{
    return m_pCalModel ? m_pCalModel->getMixer()->getAnimationTime() : 0.0f;
}

// ---- loading --------------------------------------------------------------------------------

void Cal3DObject::Load(bool useOutfitSelection, float lodOverride)
{
    // Kept before anything is loaded because the level of detail is chosen from it further down;
    // 1.0 means no override.
    m_LodOverride = lodOverride;
    const std::string path = meshServices().mediaDir() + "cal/" + m_ModelName + ".cfg";
    // The group tables are cleared again so that the configuration fills them from a known state.
    for (int g = 0; g < kGroups; ++g) {
        m_SetCount[g] = 0;
        for (int k = 0; k < kGroupEntries; ++k) {
            m_SetName[g][k] = "-";
            m_SetId[g][k] = kNone;
        }
    }
    m_bLoaded = loadModelConfig(path, useOutfitSelection);
    if (!m_bLoaded) {
        logErrorStream(LOG_ERROR) << "::CAL3DERROR::Wrong model configuration file given. Exiting ..." << std::endl;
        const std::string text = "::CAL3DERROR::Wrong model configuration file given: " + path +
                                 " (or a file it names) is missing or damaged; " + media::kRegenerateHint;
        qb::fatalAssertion(__FILE__, __LINE__, text.c_str());
    }
    const int materials = m_pCalCoreModel->getCoreMaterialCount();
    for (int i = 0; i < materials; ++i) {
        // Thread i in set 0 maps to material i, so a submesh's material id is used directly as its
        // thread. Without this table setMaterialSet(0) would find no materials.
        m_pCalCoreModel->createCoreMaterialThread(i);
        m_pCalCoreModel->setCoreMaterialId(i, 0, i);
    }
    if (materials == 0)
        logOutput(LOG_WARNING, "::CAL3DWARNING:: cal3d mesh w/o materials ?\n");

    if (m_pCalModel) {
        logOutput(LOG_ERROR, "::CAL3DERROR:: MODEL ALREADY EXISTS !! QUITTING ..\n");
        QB_FATAL("::CAL3DERROR:: MODEL ALREADY EXISTS");
    }
    m_pCalModel = new CalModel(m_pCalCoreModel);
    // All core meshes are attached before the material set is chosen, because setMaterialSet only
    // reaches meshes that are already attached.
    for (int m = 0; m < m_pCalCoreModel->getCoreMeshCount(); ++m)
        m_pCalModel->attachMesh(m);
    m_pCalModel->setMaterialSet(0);
    if (m_pCalCoreModel->getCoreSkeleton() && !m_pCalCoreModel->getCoreSkeleton()->getVectorCoreBone().empty())
        m_RootBoneName = m_pCalCoreModel->getCoreSkeleton()->getVectorCoreBone()[0]->getName();

    // Comes after the materials are known and before any buffers are built, since
    // BuildHardwareBuffers reads the texture names stored here.
    LoadTextures();

    float lod = meshServices().geometricDetail();
    if (m_LodOverride != 1.0f)
        lod = m_LodOverride;
    // An override of 1.0 falls back to the global detail: with a global 0.6, an override of 0.3
    // gives 0.3, while 1.0 gives 0.6.
    m_pCalModel->setLodLevel(lod);
    m_pCalModel->update(1.0f);

    InitEffects();
    if (CalCoreSkeleton* core = m_pCalCoreModel->getCoreSkeleton()) {
        // The core boxes have to be computed first: the skeleton's box below and the per-bone
        // boxes in Update are derived from them.
        core->calculateBoundingBoxes(m_pCalCoreModel);
        m_pCalModel->getSkeleton()->getBoneBoundingBox(m_BoneBoxMin, m_BoneBoxMax);
    }
    // Taken at the end so that the time spent loading is not counted as animation time in the
    // first update.
    m_LastUpdateTime = meshServices().now();
    setLoaded(true);
    setLoadPending(false);
}

// Looks up a texture for each material map and stores its GL name in the map's user data, where
// the renderer side can read it without a lookup. A resource that is missing or is not a Texture
// stores 0.
void Cal3DObject::LoadTextures()
{
    for (int i = 0; i < m_pCalCoreModel->getCoreMaterialCount(); ++i) {
        CalCoreMaterial* material = m_pCalCoreModel->getCoreMaterial(i);
        for (int j = 0; j < material->getMapCount(); ++j) {
            Resource* res = meshServices().texture("cal/material/" + material->getMapFilename(j));
            uintptr_t name = 0;
            if (Texture* texture = dynamic_cast<Texture*>(res)) {
                // The reference keeps the texture alive as long as the model; the user data holds
                // just the number and would not.
                m_Textures.push_back(RefPtr<Resource>(res));
                name = texture->GetName();
            }
            // The name is widened to pointer size because Cal3D's user data is a pointer; it is
            // never dereferenced, only cast back.
            material->setMapUserData(j, reinterpret_cast<Cal::UserData>(name));
        }
    }
}

// Records the vertex and index counts of each submesh as the renderer sees them, that is, at the
// current level of detail. Reaching kMaxSubmeshes is already fatal, so a usable model has fewer.
void Cal3DObject::AnalyseMesh()
{
    if (!m_pCalModel) {
        logOutput(LOG_PROGRESS, "::CAL3DINFO:: no mesh object to analyze!\n");
        return;
    }
    m_SubmeshVertexCount.clear();
    m_SubmeshIndexCount.clear();
    m_SubmeshObjectCount = 0;
    CalRenderer* renderer = m_pCalModel->getRenderer();
    if (!renderer->beginRendering())
        return;
    for (int m = 0; m < renderer->getMeshCount(); ++m)
        for (int s = 0; s < renderer->getSubmeshCount(m); ++s) {
            if (!renderer->selectMeshSubmesh(m, s))
                continue;
            m_SubmeshVertexCount.push_back(renderer->getVertexCount());
            m_SubmeshIndexCount.push_back(renderer->getFaceCount() * 3);
            if (++m_SubmeshObjectCount >= kMaxSubmeshes) {
                logOutput(LOG_ERROR, "::CAL3DERROR:: MAX SUBMESHOBJECT COUNT (%i) REACHED\n", kMaxSubmeshes);
                QB_FATAL("::CAL3DERROR:: MAX SUBMESHOBJECT COUNT REACHED");
            }
        }
    // Pairs with beginRendering, which is why the early return above happens only when that call
    // failed.
    renderer->endRendering();
}

// Fills one static vertex buffer and one index buffer for the whole model and cuts them into
// chunks. It needs the core model with its textures already loaded. The hardware model is rebuilt
// each time, so the old one is deleted first.
void Cal3DObject::BuildHardwareBuffers()
{
    QB_ASSERT(m_pCalCoreModel);
    delete cal_hw_model_;
    cal_hw_model_ = new CalHardwareModel(m_pCalCoreModel);
    AnalyseMesh();

    // The hardware split writes every face of the core submeshes whatever the level of detail, so
    // the buffers are sized from the core model (the renderer's counts shrink with the detail).
    totalvertexCount_ = 0;
    m_TotalIndexCount = 0;
    for (int m = 0; m < m_pCalCoreModel->getCoreMeshCount(); ++m) {
        CalCoreMesh* coreMesh = m_pCalCoreModel->getCoreMesh(m);
        for (int s = 0; s < coreMesh->getCoreSubmeshCount(); ++s) {
            totalvertexCount_ += coreMesh->getCoreSubmesh(s)->getVertexCount();
            m_TotalIndexCount += coreMesh->getCoreSubmesh(s)->getFaceCount() * 3;
        }
    }

    m_pVertexBuffer = new VertexBuffer(VertexBuffer::Static);
    m_pVertexBuffer->SetVertexDescription(&SkinnedVertex::GetVertexDescription());
    m_pVertexBuffer->SetPrimitiveType(GL_TRIANGLES);
    // At least one vertex and one index are allocated, so that a model without geometry does not
    // ask for empty buffers.
    m_pVertexBuffer->SetNumVertices(std::max(totalvertexCount_, 1));
    m_pIndexBuffer = new IndexBuffer(IndexBuffer::Dynamic, sizeof(CalIndex));
    m_pIndexBuffer->SetNumIndices(std::max(m_TotalIndexCount, 1));
    char* vertices = static_cast<char*>(m_pVertexBuffer->Lock());
    CalIndex* indices = static_cast<CalIndex*>(m_pIndexBuffer->Lock());

    const int stride = static_cast<int>(sizeof(SkinnedVertex));
    // Each attribute gets the same base pointer plus its own offset and the full vertex size as
    // stride, so Cal3D writes straight into the locked, interleaved buffer. Both buffers must stay
    // locked until the loop below has finished.
    cal_hw_model_->setVertexBuffer(vertices, stride);
    cal_hw_model_->setNormalBuffer(vertices + kOffsetNormal, stride);
    cal_hw_model_->setWeightBuffer(vertices + kOffsetWeights, stride);
    cal_hw_model_->setMatrixIndexBuffer(vertices + kOffsetIndices, stride);
    cal_hw_model_->setTextureCoordNum(1);
    cal_hw_model_->setTextureCoordBuffer(0, vertices + kOffsetUV, stride);
    cal_hw_model_->setIndexBuffer(indices);
    // Splits the submeshes so that no hardware mesh needs more than kMaxBonesPerMesh bones, which
    // is what the per-mesh bone indices in the vertices refer to.
    cal_hw_model_->load(0, 0, kMaxBonesPerMesh);

    SkinnedVertex* v = reinterpret_cast<SkinnedVertex*>(vertices);
    geoChunks_.clear();
    m_ChunkBox = BoundingBox();
    const int meshes = cal_hw_model_->getHardwareMeshCount();
    m_ChunkTexture.assign(static_cast<size_t>(meshes), kNoTexture);
    for (int h = 0; h < meshes; ++h) {
        cal_hw_model_->selectHardwareMesh(static_cast<size_t>(h));
        unsigned char diffuse[4];
        cal_hw_model_->getDiffuseColor(diffuse);
        const float r = diffuse[0] / 255.0f, g = diffuse[1] / 255.0f, b = diffuse[2] / 255.0f;
        const int start = cal_hw_model_->getStartIndex();
        const int base = cal_hw_model_->getBaseVertexIndex();
        BoundingBox box;
        for (int f = 0; f < cal_hw_model_->getFaceCount(); ++f)
            for (int k = 0; k < 3; ++k) {
                CalIndex& index = indices[start + f * 3 + k];
                // The indices come out relative to their hardware mesh and are made absolute, so
                // that all chunks can draw from the one vertex buffer: index 5 in a mesh with base
                // 300 becomes 305. Each entry belongs to one mesh and is shifted once.
                index = static_cast<CalIndex>(index + base);
                QB_ASSERT(index < totalvertexCount_);
                SkinnedVertex& sv = v[index];
                // The material's diffuse colour is baked into the vertices, scaled from bytes to
                // 0..1 (51 becomes 0.2). A vertex shared by several faces is written repeatedly
                // with the same value.
                sv.colour[0] = r;
                sv.colour[1] = g;
                sv.colour[2] = b;
                sv.colour[3] = 1.0f;
                box.extend(Point3D(sv.position[0], sv.position[1], sv.position[2]));
            }
        m_ChunkBox.extend(box);
        RefPtr<GeoChunk> chunk(new GeoChunk);
        chunk->vb_ = m_pVertexBuffer;
        chunk->ib_ = m_pIndexBuffer;
        chunk->boundingBox_ = box;
        // The index range is half open: a mesh that starts at 600 with 100 faces gets first_ 600
        // and last_ 900.
        chunk->first_ = start;
        chunk->last_ = start + 3 * cal_hw_model_->getFaceCount();
        CalHardwareModel::CalHardwareMesh& hm = cal_hw_model_->getVectorHardwareMesh()[static_cast<size_t>(h)];
        // The material and its map count are checked first because getMapUserData reads through
        // the selected mesh's material. A stored name of 0 becomes kNoTexture.
        if (hm.pCoreMaterial && hm.pCoreMaterial->getMapCount() > 0) {
            const uintptr_t name = reinterpret_cast<uintptr_t>(cal_hw_model_->getMapUserData(0));
            m_ChunkTexture[static_cast<size_t>(h)] = name ? static_cast<unsigned int>(name) : kNoTexture;
        }
        geoChunks_.push_back(chunk);
    }
    m_pVertexBuffer->Unlock();
    m_pVertexBuffer->Invalidate();
    m_pIndexBuffer->Unlock();
    m_pIndexBuffer->Upload();
}

// ---- per tick -------------------------------------------------------------------------------

void Cal3DObject::Update(const float* worldMatrix)
{
    QB_PROFILE("Cal3DObject_FrameMove");
    // Material changes only set the flag, so several of them between two ticks cost a single
    // rebuild.
    if (m_bMaterialsDirty) {
        UpdateMaterials();
        m_bMaterialsDirty = false;
    }
    m_WorldMatrix = Matrix4(worldMatrix);
    m_WorldRotation = m_WorldMatrix;
    // Clearing the translation leaves the matrix that correctridermatrix inverts to bring world
    // directions into the model's frame.
    m_WorldRotation[12] = m_WorldRotation[13] = m_WorldRotation[14] = 0.0f;
    Matrix4 chunkMatrix = m_WorldMatrix;
    // Only the copy is swizzled; m_WorldMatrix keeps the layout it was given in.
    swizzleModelMatrix(chunkMatrix);
    for (const RefPtr<GeoChunk>& chunk : geoChunks_)
        chunk->SetWorldMatrix(chunkMatrix);

    // The ragdoll weight, smoothed over the last ten ticks.
    if (!m_bRagdollBlend) {
        // With blending off the history restarts from a single 0, so the weight drops to 0 at once
        // instead of fading over ten ticks.
        m_RagdollWeightTarget = 0.0f;
        m_WeightHistory.clear();
    }
    m_WeightHistory.push_back(m_RagdollWeightTarget);
    if (m_WeightHistory.size() > kWeightHistory)
        m_WeightHistory.pop_front();
    float sum = 0.0f;
    for (float w : m_WeightHistory)
        sum += w;
    // The average replaces the target itself, so if no new target is set, the next tick feeds the
    // average back in. After nine zeros, a target of 1 gives 0.1.
    m_RagdollWeightTarget = sum / static_cast<float>(m_WeightHistory.size());
    // The average is halved and limited: 0.8 gives 0.4 and 1.0 gives 0.5, while anything above 1.0
    // jumps to the full weight 1.0.
    float w = m_RagdollWeightTarget * 0.5f;
    if (w < 0.0f)
        w = 0.0f;
    if (w > 0.5f)
        w = 1.0f;
    m_RagdollActionWeight = w;

    // The time step (known before the pose action, which is held short of the end of its
    // fade-in by it).
    const double now = meshServices().now();
    float dt = static_cast<float>(now - m_LastUpdateTime);
    m_LastUpdateTime = now;
    // A clock that steps back gives 0, and a gap of 3 s gives 0.1 s. The rest is dropped, not
    // caught up, because the last update time has already moved to now.
    dt = std::min(std::max(dt, 0.0f), kMaxUpdateStep);
    if (s_ToggleCALIK && m_bRagdollPose && m_pCalModel && m_RagdollAnimId >= 0) {
        QB_PROFILE("Cal3D_FM_AnimMixerExecuteIKAction");
        // The stock mixer adds one more action per call, and each copy would live for its whole
        // fade-in: one pose action is enough. It replaces the running one and carries on from the
        // running one's fade-in, held just short of its end so that it stays alive: a fresh action
        // each tick would never fade in beyond a few percent, and one that reaches the end of its
        // fade-in ends at once (the pose lasts 0.1 s, less than its fade-out).
        CalMixer* mixer = m_pCalModel->getMixer();
        float carried = 0.0f;
        for (CalAnimationAction* a : mixer->getAnimationActionList())
            if (a->getCoreAnimation() == m_pRagdollCoreAnim->core())
                carried = std::max(carried, a->getTime());
        // removeAction takes away one action per call and returns false when none is left, hence
        // the empty loop. The carried time must be read before this.
        while (mixer->removeAction(m_RagdollAnimId)) {
        }
        mixer->executeAction(m_RagdollAnimId, kPoseDelay, kPoseDelay, w, false);
        for (CalAnimationAction* a : mixer->getAnimationActionList())
            if (a->getCoreAnimation() == m_pRagdollCoreAnim->core())
                a->setTime(std::max(0.0f, std::min(carried, kPoseDelay - kPoseHold - dt)));
    }

    if (s_ToggleUpdate && m_pCalModel) {
        QB_PROFILE("Cal3D_FM_Update");
        m_pCalModel->update(dt);
    }
    // Has to follow the mixer, which writes every animated bone; an earlier head rotation would be
    // overwritten.
    if (m_bHeadIK && m_pCalModel)
        RunHeadIK();
    if (m_pCalModel) {
        QB_PROFILE("Cal3D_FM_UpdateBBox");
        // Done last so that the boxes include the head turn.
        for (CalBone* bone : m_pCalModel->getSkeleton()->getVectorBone())
            bone->calculateBoundingBox();
    }
}

int Cal3DObject::RagdollActionCount() const
{
    if (!m_pCalModel || !m_pRagdollCoreAnim)
        return 0;
    int n = 0;
    for (CalAnimationAction* a : m_pCalModel->getMixer()->getAnimationActionList())
        n += a->getCoreAnimation() == m_pRagdollCoreAnim->core() ? 1 : 0;
    return n;
}

float Cal3DObject::GetCycleWeight(int index) const
{
    if (!isValidAnim(index))
        return 0.0f;
    CalCoreAnimation* core = m_pCalCoreModel->getCoreAnimation(m_AnimId[index]);
    float w = 0.0f;
    // A cleared cycle stays in the mixer until it has faded out, so a clip that was restarted can
    // be listed twice; the weights are added up.
    for (CalAnimationCycle* c : m_pCalModel->getMixer()->getAnimationCycle())
        if (c->getCoreAnimation() == core)
            w += c->getWeight();
    return w;
}

// ---- animation ------------------------------------------------------------------------------

void Cal3DObject::BlendCycle(int index, float weight, float delay)
{
    // The weight is brought into 0..1 before the mixer sees it: 1.3 is logged and becomes 1, -0.2
    // silently becomes 0.
    if (weight > 1.0f) {
        logStream(LOG_WARNING) << "CAL3DERROR blendweight: " << weight << " of anim: " << index << std::endl;
        weight = 1.0f;
    }
    if (weight < 0.0f)
        weight = 0.0f;
    if (!isValidAnim(index))
        return;
    // A pose animation without duration (static models blend it) would divide by zero.
    if (m_pCalCoreModel->getCoreAnimation(m_AnimId[index])->getDuration() <= 0.0f)
        return;
    m_pCalModel->getMixer()->blendCycle(m_AnimId[index], weight, delay);
}

void Cal3DObject::ClearCycle(int index, float delay)
{
    if (isValidAnim(index))
        m_pCalModel->getMixer()->clearCycle(m_AnimId[index], delay);
}

void Cal3DObject::ClearAllCycles(float delay)
{
    for (int i = 0; i < AnimationCount() && i < kMaxAnimations; ++i)
        ClearCycle(i, delay);
}

void Cal3DObject::RemoveAllActions()
{
    if (!m_pCalModel)
        return;
    for (int i = 1; i < AnimationCount() && i < kMaxAnimations; ++i)
        if (m_AnimId[i] >= 0)
            m_pCalModel->getMixer()->removeAction(m_AnimId[i]);
    if (m_RagdollAnimId >= 0)
        m_pCalModel->getMixer()->removeAction(m_RagdollAnimId);
}

// Cycles fade out over delay, whereas actions are removed at once without a fade.
void Cal3DObject::StopAnimations(float delay)
{
    ClearAllCycles(delay);
    RemoveAllActions();
}

// Starts an animation as a one-shot action and watches for its end through a callback slot. An
// index that is already listed is not started again; the call then frees at most one finished
// entry, whichever animation it belongs to. True means that no more than one entry is listed
// afterwards.
bool Cal3DObject::RegisterAnimationCallbacks(int index, float delayIn, float delayOut, bool autoLock)
{
    if (static_cast<int>(m_CallbackEntries.size()) >= kCallbackSlots)
        return false;
    const bool known = std::any_of(m_CallbackEntries.begin(), m_CallbackEntries.end(),
                                   [&](const std::pair<int, int>& e) { return e.first == index; });
    if (known) {
        // Clean up one finished entry.
        for (auto it = m_CallbackEntries.begin(); it != m_CallbackEntries.end(); ++it) {
            const int slot = it->second;
            // The search runs from the oldest entry and gives up at the first one without a live
            // slot.
            if (slot < 0 || slot >= kCallbackSlots || !m_Callbacks[slot])
                break;
            if (m_Callbacks[slot]->completed) {
                // Deregistered before the slot is freed, or the core animation would call into
                // deleted memory.
                if (m_Callbacks[slot]->registeredWith)
                    m_Callbacks[slot]->registeredWith->removeCallback(m_Callbacks[slot].get());
                m_Callbacks[slot].reset();
                m_CallbackEntries.erase(it);
                break;
            }
        }
    } else {
        // Must be read before the new entry is appended, since back() would then be that entry. If
        // the last entry uses slot 2, the next one gets 3, even when slot 0 has become free; lower
        // slots are searched only after the end is passed.
        int slot = m_CallbackEntries.empty() ? 0 : m_CallbackEntries.back().second + 1;
        m_CallbackEntries.emplace_back(index, -1);
        if (slot > kCallbackSlots - 1) {
            slot = -1;
            for (int s = 0; s < kCallbackSlots - 1 && slot < 0; ++s)
                if (!m_Callbacks[s])
                    slot = s;
            if (slot < 0) {
                // Takes back the entry added above, so that no entry without a slot is left
                // behind.
                m_CallbackEntries.pop_back();
                logStream(LOG_ERROR) << "ERR:Callback limit reached with: " << kCallbackSlots << std::endl;
                return m_CallbackEntries.size() <= 1;
            }
        }
        m_CallbackEntries.back().second = slot;
        if (m_Callbacks[slot]) {
            logStream(LOG_ERROR) << "ERR:Callback already exists with: " << slot << std::endl;
        } else if (isValidAnim(index)) {
            m_pCalModel->getMixer()->executeAction(m_AnimId[index], delayIn, delayOut, 1.0f, autoLock);
            m_Callbacks[slot].reset(new mesh::CallbackSlot(index, this));
            CalCoreAnimation* core = m_pCalCoreModel->getCoreAnimation(m_AnimId[index]);
            core->registerCallback(m_Callbacks[slot].get(), meshServices().tickLengthMs());
            // Remembered so that the cleanup above and the destructor know where to deregister.
            m_Callbacks[slot]->registeredWith = core;
        }
    }
    return m_CallbackEntries.size() <= 1;
}

// Looks at the newest entry with a live slot for this index. False covers both an animation that
// is still running and one that was never registered or has been cleaned up.
bool Cal3DObject::IsAnimationCompleted(int index) const
{
    for (auto it = m_CallbackEntries.rbegin(); it != m_CallbackEntries.rend(); ++it)
        if (it->first == index && it->second >= 0 && it->second < kCallbackSlots && m_Callbacks[it->second])
            return m_Callbacks[it->second]->completed;
    return false;
}

// ---- bounds ---------------------------------------------------------------------------------

void Cal3DObject::SetBoundsScale(float x)
{
    // The reciprocal is stored, so 2 halves the reported size. Zero is ignored and the previous
    // scale stays.
    if (x != 0.0f)
        m_RenderScale = 1.0f / x;
}

void Cal3DObject::GetBoundsSize(float& width, float& height, float& depth) const
{
    // The size comes from the box taken in Load and does not follow the animation. A box from -1
    // to 3 with m_Scale 0.5 and a bounds scale of 2 gives 4 * 0.5 * 0.5 = 1.
    const float s = m_Scale * m_RenderScale;
    width = (m_BoneBoxMax[0] - m_BoneBoxMin[0]) * s;
    height = (m_BoneBoxMax[1] - m_BoneBoxMin[1]) * s;
    depth = (m_BoneBoxMax[2] - m_BoneBoxMin[2]) * s;
}

// Flattens the group tables: entry k of group g lands at g * kGroupEntries + k. All entries are
// copied, the unused ones as "-" and kNone, so counts tells how many are filled.
void Cal3DObject::GetMeshSetInfo(std::string names[kGroups * kGroupEntries], int ids[kGroups * kGroupEntries],
                                 int counts[kGroups]) const
{
    for (int g = 0; g < kGroups; ++g) {
        counts[g] = m_SetCount[g];
        for (int k = 0; k < kGroupEntries; ++k) {
            names[g * kGroupEntries + k] = m_SetName[g][k];
            ids[g * kGroupEntries + k] = m_SetId[g][k];
        }
    }
}

int Cal3DObject::GetMeshSetDependency(int meshset, int dependingmeshset) const
{
    QB_ASSERT(meshset < MAX_MAT_SETS);
    QB_ASSERT(dependingmeshset < MAX_MAT_SETS);
    return m_Deps[meshset][dependingmeshset];
}
