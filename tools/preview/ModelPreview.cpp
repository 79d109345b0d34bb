/*
 * Loads a character model, poses it at a chosen time, draws it into the back buffer of the current
 * GL context and reads the pixels back as RGB. The constructor points the global effect settings
 * and mesh services at one state object and the destructor clears them, so two previews alive
 * together would share those globals. render() restarts and advances the clock in that state,
 * sheet() calls it once per cell, and savePng() encodes either result.
 */
#include "ModelPreview.h"

#include "PngWriter.h"
#include "entity/AbstractEntity.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/SceneView.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/SkyShaderState.h"
#include "io/ImageLoader.h"
#include "mesh/Cal3DObject.h"
#include "mesh/CalResourceLoader.h"
#include "mesh/MeshServices.h"
#include "services/ResourceEngine.h"
#include "sky/Enviro.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace preview {

namespace {

constexpr float kSky[3] = {0.80f, 0.87f, 0.95f};
constexpr float kFovDegrees = 35.0f;
constexpr float kStep = 0.05f;
constexpr float kPi = 3.14159265f;
const char* const kEntityName = "preview";

// The entity that owns the model in the picture: at the origin, unrotated.
class PreviewEntity : public AbstractEntity {
  public:
    PreviewEntity() : AbstractEntity(kEntityName) {}
    AbstractEntity* clone() const override { return new PreviewEntity; }
    const char* getTypeName() const override { return "PreviewEntity"; }
    bool isType(const std::type_info& t) const override { return t == typeid(*this); }
    void Init(const char*, float, float, float) override {}
    void Render() override {}
};

class PreviewCamera : public SceneView {
  public:
    Point3D eye;
    Matrix4 matrix;
    void update() override {}
    const Matrix4& getCameraMatrix() const override { return matrix; }
    int classifyBox(BoundingBox&) override { return 1; }
    Point3D getEyePosition() const override { return eye; }
};

} // namespace

// Entries follow the order of parts listed in the header. render() puts entry k in slot k, so the
// position decides the slot and the value decides the mesh set.
std::vector<int> riderDefaultOutfit()
{
    return {0, 3, 16, 21, 34, 50, 40, 71, 77, 107, 94, 99};
}

// Lives on the heap and stays at one address, because the effects are given pointers to sky and
// camera and the service callbacks reach the rest through it.
struct ModelPreview::State {
    std::string media;
    ResourceEngine resources;
    SkyShaderState sky;
    Enviro enviro; // models take their light colours from the time of day
    PreviewCamera camera;
    RefPtr<AbstractEntity> entity{new PreviewEntity};
    float clock = 0.0f;
};

ModelPreview::ModelPreview(const std::string& mediaDir, int width, int height)
    : state_(new State), width_(width), height_(height)
{
    state_->media = mediaDir;
    state_->resources.setMediaPath(mediaDir);
    state_->resources.addLoader(RefPtr<ResourceLoader>(new CalResourceLoader));
    state_->resources.addLoader(RefPtr<ResourceLoader>(new ImageLoader));
    setShaderFolder(mediaDir + "shader/");
    setEffectSky(&state_->sky);
    setEffectView(&state_->camera);
    if (!EffectFactory::instance().IsInitialized())
        fx::Init();
    MeshServices& s = meshServices();
    s.mediaDir = [this] { return state_->media; };
    s.now = [this] { return state_->clock; };
    s.findEntity = [this](const std::string& name) -> AbstractEntity* {
        return name == kEntityName ? state_->entity.get() : nullptr;
    };
    s.texture = [this](const std::string& name) { return state_->resources.getResourceWithArgs(name, 0, 1, ""); };
}

ModelPreview::~ModelPreview()
{
    // The globals still refer to state_, so they are cleared before it is deleted.
    resetMeshServices();
    setEffectSky(nullptr);
    setEffectView(nullptr);
    delete state_;
}

std::vector<uint8_t> ModelPreview::render(const Shot& shot)
{
    std::ifstream probe(state_->media + "cal/" + shot.model + ".cfg");
    if (!probe)
        return {};
    RefPtr<Cal3DObject> model(
        dynamic_cast<Cal3DObject*>(state_->resources.getResource("cal/" + shot.model + ".cfg", false)));
    if (!model)
        return {};
    // This is the name the findEntity service answers to, which ties the model to the preview
    // entity.
    model->m_EntityName = kEntityName;
    for (int k = 0; k < Cal3DObject::kSlotsPerSet; ++k)
        model->AssignMaterialSet(k, Cal3DObject::kNone);
    // Sets with meshes are packed into the slots without gaps: if only sets 0 and 3 have
    // submeshes, they go to slots 0 and 1. Sets beyond the last slot are dropped.
    if (shot.sets.empty()) {
        int k = 0;
        for (int s = 0; s < Cal3DObject::MAX_MAT_SETS && k < Cal3DObject::kSlotsPerSet; ++s)
            if (model->m_SubmeshCount[s] > 0)
                model->AssignMaterialSet(k++, s);
    } else {
        for (size_t k = 0; k < shot.sets.size() && k < size_t(Cal3DObject::kSlotsPerSet); ++k)
            model->AssignMaterialSet(static_cast<int>(k), shot.sets[k]);
    }
    model->UpdateMaterials();

    // Play the clip to its time.
    const Matrix4 identity;
    state_->clock = 0.0f;
    model->Update(identity.m); // the first update after the load
    if (animate)
        animate(*model, shot);
    else if (shot.clip > 0)
        model->BlendCycle(shot.clip, 1.0f, 0.0f);
    // Whole steps of 0.05 s are taken, so the clock can end up to one step late: a time of 0.12
    // gives three steps and a clock of 0.15. A time of 0 keeps the pose of the first update.
    for (float t = 0.0f; t < shot.time; t += kStep) {
        state_->clock += kStep;
        model->Update(identity.m);
    }
    if (shot.raiseHands) {
        // Engine axes: the figure faces +x, its left is -z.
        const Matrix4 head;
        model->applyRagdollPose(Point3D(0.05f, 2.05f, -0.30f), Point3D(0.05f, 2.05f, 0.30f),
                                Point3D(0.0f, 1.75f, -0.27f), Point3D(0.0f, 1.75f, 0.27f), Point3D(0.0f, 1.45f, -0.24f),
                                Point3D(0.0f, 1.45f, 0.24f), Point3D(), Point3D(), Point3D(), Point3D(),
                                Point3D(0.0f, 1.35f, 0.0f), Point3D(0.0f, 1.2f, 0.0f), head);
        model->m_bRagdollBlend = true;
        // Fifteen steps give the blend 0.75 s, so the clock ends that much later than without
        // raised hands.
        for (int i = 0; i < 15; ++i) {
            model->m_RagdollWeightTarget = 2.0f;
            state_->clock += kStep;
            model->Update(identity.m);
        }
    }

    // Frame the model's box (model axes; engine (x, y, z) = (-y, z, -x)).
    const BoundingBox& box = model->m_ChunkBox;
    const Point3D centre(-(box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2, -(box.min.x + box.max.x) / 2);
    const float dx = box.max.x - box.min.x, dy = box.max.y - box.min.y, dz = box.max.z - box.min.z;
    // Half the diagonal is the radius of a sphere around the box, so the framing does not depend
    // on the yaw.
    const float radius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
    const float yaw = shot.yawDegrees * kPi / 180.0f;
    // The angle here is half the field of view, 17.5 degrees, whose tangent is about 0.315. With
    // the 5 percent margin the camera stands about 3.33 radii away.
    const float distance = radius / std::tan(kFovDegrees * kPi / 360.0f) * 1.05f;
    // Yaw 0 puts the eye on +x, in front of the face; 90 puts it on +z, at the figure's right.
    Point3D eye(centre.x + distance * std::cos(yaw), centre.y + radius * 0.25f, centre.z + distance * std::sin(yaw));
    // The effects were given a pointer to this camera in the constructor, so it is filled in
    // before the model is drawn.
    state_->camera.eye = eye;
    Matrix4 view;
    view.lookAt(eye, Point3D(0, 1, 0), centre);
    state_->camera.matrix = view;
    Matrix4 projection;
    projection.perspective(kFovDegrees * kPi / 180.0f, float(width_) / float(height_), radius * 0.05f, distance * 4.0f);

    glViewport(0, 0, width_, height_);
    glClearColor(kSky[0], kSky[1], kSky[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.m);
    model->Render(shot.mode);
    glFinish();

    std::vector<uint8_t> rgb(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    std::vector<uint8_t> raw(rgb.size());
    // By default GL pads rows to four bytes: a width of 10 would take 32 bytes a row instead of 30
    // and overrun raw.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = static_cast<size_t>(width_) * 3;
    for (int y = 0; y < height_; ++y)
        std::copy_n(&raw[static_cast<size_t>(height_ - 1 - y) * row], row, &rgb[static_cast<size_t>(y) * row]);
    glDisable(GL_DEPTH_TEST);
    return rgb;
}

std::vector<uint8_t> ModelPreview::sheet(const std::vector<Shot>& shots, int columns, int& width, int& height)
{
    // Rounds up, so 7 shots in 3 columns take 3 rows; columns must be above zero.
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    width = columns * width_;
    height = rows * height_;
    // The grey fill is what shows in the frames and in the cell of a model that was not found.
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 128);
    for (size_t i = 0; i < shots.size(); ++i) {
        const std::vector<uint8_t> cell = render(shots[i]);
        if (cell.empty())
            continue;
        const int cx = static_cast<int>(i) % columns * width_, cy = static_cast<int>(i) / columns * height_;
        for (int y = 1; y < height_ - 1; ++y)
            std::copy_n(&cell[(static_cast<size_t>(y) * width_ + 1) * 3], static_cast<size_t>(width_ - 2) * 3,
                        &out[((static_cast<size_t>(cy + y)) * width + cx + 1) * 3]);
    }
    return out;
}

bool ModelPreview::savePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height)
{
    std::ofstream out(path, std::ios::binary);
    out << mediagen::encodePng(width, height, 3, rgb);
    return static_cast<bool>(out);
}

} // namespace preview
