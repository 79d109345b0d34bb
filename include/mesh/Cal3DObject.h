#pragma once
// One animated, skinned model read from a model configuration file "cal/<name>.cfg": the rider,
// the pilot, the alien, helicopters and every world model. It loads the Cal3D core model, skins on
// the graphics card (one vertex and one 32-bit index buffer, one drawable chunk per hardware mesh),
// plays cycles and actions, blends the ragdoll's pose in, turns the head towards a target and
// draws each chunk with the effect of its material. Main thread only.
//
// Calling order: construct, set m_EntityName, Load, AssignMaterialSet for the shown mesh sets and
// UpdateMaterials; then Update once per tick and Render once per frame. Animation calls come
// between updates. The animation manager drives the animation operations below.
//
// Axes: the model's own are Cal3D's; the engine's follow as (x, y, z) engine = (-y, z, -x) model.

#include "gfx/EffectParams.h"
#include "services/ResourceEngine.h"
#include "sky/Enviro.h"
#include "utils/Math3D.h"

#include "frostgui/core/Signal.h"

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CalCoreModel;
class CalCoreAnimation;
class CalModel;
class CalHardwareModel;
class CelGradient;
class CubeMap;
class Effect;
class GeoChunk;
class IndexBuffer;
class VertexBuffer;

namespace mesh {
class PoseAnimation;
struct CallbackSlot;
} // namespace mesh

class Cal3DObject : public Frost::SlotHolder, public Resource {
  public:
    static constexpr int MAX_MAT_SETS = 128;
    static constexpr int kSlotsPerSet = 32;
    static constexpr int MAX_MATERIAL_IDS = 40;
    static constexpr int kMaxAnimations = 64;
    static constexpr int kMaxSubmeshes = 1024;
    static constexpr int kGroups = 32;
    static constexpr int kGroupEntries = 128;
    static constexpr int kFxListRoom = 40;
    static constexpr int kFxListLimit = 32; // a list reaching this many rejects the file
    static constexpr int kCallbackSlots = 10;
    static constexpr int kMaxBonesPerMesh = 29;
    static constexpr int kNone = 1000; // empty slot, no mesh set, not dependent
    static constexpr unsigned int kNoTexture = ~0u;

    // Effect kinds of a material (fxid lines) and the lists of submeshes using them.
    enum FxKind { FxNone = -1, FxGlass = 1, FxMetal = 2, FxIce = 3, FxFlag = 4, FxBannerFlag = 5 };
    enum FxList { ListGlass = 0, ListMetal, ListIce, ListFlag, ListBannerFlag, kFxLists };
    // Effect-table entries.
    enum EffectEntry {
        FxCel = 0,
        FxSkinnedCel = 1,
        FxGlassEntry = 2,
        FxSkinnedGlass = 3,
        FxEMBM = 4,
        FxSkinnedEMBM = 5,
        FxSnow = 6,
        FxIceEntry = 7,
        FxFlagEntry = 8,
        FxBannerFlagEntry = 9,
        FxUnused = 10,
        FxShadow = 11,
        FxSkinnedShadow = 12,
        kEffectEntries = 13
    };
    // Render modes.
    // RenderShadowPassAlone: the shadow pass of an entity whose model is all it draws into its
    // shadow texture; the model's bounds then say what part of the texture holds its shadow.
    // (Other modes, 4 among them, draw nothing.)
    enum RenderMode {
        RenderCulled = 0,
        RenderShadowPass = 1,
        RenderBones = 2,
        RenderUnculled = 3,
        RenderShadowPassAlone = 5
    };
    // Effect parameter slots set here.
    enum ParamSlot {
        ParamColour = 0,
        ParamBones = 2, // a pointer to the bone matrices of the mesh being drawn
        ParamGlassTexture = 5,
        ParamMetalTexture = 6,
        ParamTexture = 14,
        ParamCubeMap = EffectParams::CubeMap0,
        ParamGradient = 25,
        ParamIceGradient = 26,
        ParamMetalGradient = 27,
        ParamFlagAmount = 29
    };

    // Initial values; registers the "CAL3D" tuning values once per run.
    explicit Cal3DObject(const std::string& modelName);
    ~Cal3DObject() override;
    Cal3DObject(const Cal3DObject&) = delete;
    Cal3DObject& operator=(const Cal3DObject&) = delete;

    // ---- loading (Cal3DObject.cpp, Cal3DObject_config.cpp) ----
    // Loads "<media>cal/<name>.cfg", creates the instance, its textures, buffers and effects. A
    // broken file, a second load or too many submeshes end the program (media must be right).
    // useOutfitSelection: only the mesh sets of the model's ModelConfig; lodOverride 1.0 keeps
    // the setting "mesh_geometric_detail".
    virtual void Load(bool useOutfitSelection, float lodOverride);
    // Reads the configuration file into the tables below and builds the core model. False (with
    // the reason on standard output or error) when the file is rejected.
    bool loadModelConfig(const std::string& path, bool useOutfitSelection);

    // ---- per tick ----
    // Reassigns dirty materials, stores the world matrix, smooths the ragdoll weight, plays the
    // pose action, advances the animation by the time since the last update (0..0.1 s), turns
    // the head.
    virtual void Update(const float* worldMatrix);

    // ---- animation (index: 1..63 animation files in file order, 0 the ragdoll pose) ----
    // Weight above 1 is reported and used as 1; below 0 used as 0. An index without a clip does
    // nothing. Virtual so that tests of the animation manager can record the calls.
    virtual void BlendCycle(int index, float weight, float delay);
    virtual void ClearCycle(int index, float delay);
    virtual void ClearAllCycles(float delay);
    void RemoveAllActions();
    virtual void StopAnimations(float delay);
    // Plays the clip once as an action whose completion is reported through the callback slots
    // (at most 10 outstanding). True when at most one entry remains afterwards.
    virtual bool RegisterAnimationCallbacks(int index, float delayIn, float delayOut, bool autoLock);
    // Whether the last action started for the index has completed (false when none is tracked).
    bool IsAnimationCompleted(int index) const;
    int CallbackEntryCount() const { return static_cast<int>(m_CallbackEntries.size()); }
    // Number of clips (core animations, the ragdoll pose included).
    int AnimationCount() const;
    // Mixer time of the model (seconds of animation played).
    float AnimationTime() const;

    // ---- bounds ----
    // x != 0: drawing and GetBoundsSize are scaled by 1 / x.
    void SetBoundsScale(float x);
    void GetBoundsSize(float& width, float& height, float& depth) const;
    void GetMeshSetInfo(std::string names[kGroups * kGroupEntries], int ids[kGroups * kGroupEntries],
                        int counts[kGroups]) const;
    // m_Deps of the pair (1 dependent, 1000 not); both below MAX_MAT_SETS (fatal otherwise).
    int GetMeshSetDependency(int meshset, int dependingmeshset) const;

    // ---- bones (Cal3DObject_bones.cpp) ----
    // -1 when the model has no such bone.
    int GetBoneId(const std::string& name) const;
    int BoneCount() const;
    // Absolute bone placement in engine axes (no entity, no scale); the id must exist (fatal).
    void GetBoneTransform(int boneId, Point3D& position, Matrix4& rotation) const;
    // As above, position (-tz, -tx, ty) x m_Scale.
    void GetBoneWorldPosition(int boneId, Point3D& position, Matrix4& rotation) const;
    // The bone placed with the named entity (identity placement when there is none).
    void GetBoneWorldTransform(const char* entityName, int boneId, Point3D& position, Matrix4& rotation) const;
    // A world point in the model's frame, relative to the owning entity; (0, 0, 0) and a warning
    // when the entity is missing.
    Point3D correctridermatrix(float x, float y, float z) const;
    // Builds the one-frame pose animation from the ragdoll's bodies (engine axes, world
    // coordinates); always true. Unused inputs are kept for the ragdoll's call.
    bool applyRagdollPose(const Point3D& lHand, const Point3D& rHand, const Point3D& lForearm, const Point3D& rForearm,
                          const Point3D& lUpperArm, const Point3D& rUpperArm, const Point3D& lClavicle,
                          const Point3D& rClavicle, const Point3D& neck, const Point3D& head, const Point3D& spine2,
                          const Point3D& spine1, const Matrix4& headOrientation);
    // y NaN or enable false: head IK off; otherwise on, towards the world point.
    void SetHeadTarget(float x, float y, float z, bool enable);

    // ---- shading and drawing (Cal3DObject_render.cpp) ----
    // Slot 0..31 (a higher slot logs ">>>INCONSISTENT MATERIAL ASSIGNEMENT<<<" and changes
    // nothing); set kNone for none. Marks the materials dirty.
    void AssignMaterialSet(int slot, int meshSet);
    // Assigns every shown chunk its effect and parameters (cheap to skip: only after changes).
    void UpdateMaterials();
    // Builds the buffers and the effect table, then assigns the effects.
    void InitEffects();
    // Modes of RenderMode; others draw nothing.
    virtual void Render(int mode);
    // Time recolours the cel gradient; other notices are ignored.
    void OnEnviroChanged(Enviro::ENotifyProperty property);

    // Chunks and their state, for the draw loops and tests.
    const std::vector<RefPtr<GeoChunk>>& GetChunks() const { return geoChunks_; }
    bool IsChunkAssigned(int chunk) const { return m_ChunkAssigned[chunk]; }
    Effect* GetEffect(int entry) const { return m_Effects[entry]; }
    IndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer.get(); }
    VertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer.get(); }
    CelGradient* GetCelGradient() const { return m_pCelGradient.get(); }
    // Skinned triangles of the shown chunks (index count / 3).
    int ShownTriangleCount() const;
    // The bone matrices of a hardware mesh for the current pose (16 floats each).
    void BuildBoneMatrices(int hardwareMesh, BoneMatrices& out) const;
    // The ragdoll action weight of the last Update.
    float RagdollActionWeight() const { return m_RagdollActionWeight; }
    // Live pose actions in the mixer (one while the pose plays).
    int RagdollActionCount() const;
    // Current mixer weight of the clip's cycle (0 when not playing).
    float GetCycleWeight(int index) const;
    bool HasCoreModel() const { return m_pCalCoreModel != nullptr; }
    CalCoreModel* GetCoreModel() const { return m_pCalCoreModel; }
    CalModel* GetCalModel() const { return m_pCalModel; }

    // ---- configuration tables (filled by loadModelConfig) ----
    CalCoreModel* m_pCalCoreModel = nullptr;
    int m_AnimId[kMaxAnimations];
    int m_RagdollAnimId = -1;
    std::unique_ptr<mesh::PoseAnimation> m_pRagdollCoreAnim;
    float m_Scale = 1.0f;
    float m_ModelScale = 1.0f;
    int m_SubmeshCount[MAX_MAT_SETS];
    int m_MatSet_ID[MAX_MAT_SETS][kSlotsPerSet];
    int m_SubmeshMatThread[kMaxSubmeshes];
    struct FxSubmeshList {
        int entries[kFxListRoom];
        int count = 0;
    };
    FxSubmeshList m_FxSubmeshes[kFxLists];
    int m_Deps[MAX_MAT_SETS][MAX_MAT_SETS];
    std::string m_SetName[kGroups][kGroupEntries];
    int m_SetId[kGroups][kGroupEntries];
    int m_SetCount[kGroups];
    bool m_bHWSkinned = false;

    // ---- model state ----
    std::string m_ModelName;
    std::string m_EntityName;
    std::string m_RootBoneName;
    bool m_bLoaded = false;
    int m_MeshCount = 0; // core meshes loaded by the configuration
    float m_RenderScale = 1.0f;
    Matrix4 m_WorldMatrix;
    Matrix4 m_WorldRotation;
    double m_LastUpdateTime = 0.0;
    float m_LodOverride = 1.0f;
    bool m_bRagdollPose = false;
    bool m_bRagdollBlend = false;
    float m_RagdollWeightTarget = 0.0f;
    std::list<float> m_WeightHistory;
    bool m_bHeadIK = false;
    Point3D m_HeadIKTarget;
    Point3D m_IKDebugPoints[9];
    float m_BoneBoxMin[3] = {0, 0, 0};
    float m_BoneBoxMax[3] = {0, 0, 0};
    BoundingBox m_ChunkBox;
    int totalvertexCount_ = 0;
    int m_TotalIndexCount = 0;
    int m_SubmeshObjectCount = 0;
    int m_ActiveSet[kSlotsPerSet];

    // The "CAL3D" tuning values: 0 freezes the animation / stops the pose action.
    static int s_ToggleUpdate;
    static int s_ToggleCALIK;
    static int s_ToggleUpdateVBO;

  private:
    void BuildHardwareBuffers();
    void AnalyseMesh();
    void LoadTextures();
    void RunHeadIK();
    void RenderSkinned(bool cull);
    void RenderShadow();
    void RecordShadowInk();
    void RenderSkeleton();
    void resetConfigTables();
    bool isValidAnim(int index) const;

    CalModel* m_pCalModel = nullptr;
    CalHardwareModel* cal_hw_model_ = nullptr;
    bool m_bMaterialsDirty = true;
    float m_RagdollActionWeight = 0.0f;
    std::vector<RefPtr<Resource>> m_Textures;
    std::vector<unsigned int> m_ChunkTexture; // one per chunk
    RefPtr<VertexBuffer> m_pVertexBuffer;
    RefPtr<IndexBuffer> m_pIndexBuffer;
    std::vector<RefPtr<GeoChunk>> geoChunks_;
    std::vector<int> m_SubmeshVertexCount, m_SubmeshIndexCount;
    Effect* m_Effects[kEffectEntries] = {};
    EffectParams m_EffectParams[kEffectEntries];
    RefPtr<CelGradient> m_pCelGradient;
    RefPtr<CubeMap> m_pCubeMap;
    bool m_ChunkAssigned[kMaxSubmeshes];
    std::unique_ptr<mesh::CallbackSlot> m_Callbacks[kCallbackSlots];
    std::vector<std::pair<int, int>> m_CallbackEntries;
    // The bone matrices of the hardware mesh being drawn; slot 2 of its parameters points here.
    BoneMatrices m_BoneMatrices;
};
