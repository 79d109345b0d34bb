/*
 * Frames two still scenes at a base camp: the main menu and the outfit view. Each Setup picks the
 * base by number, finds it in the scene and sets a first view; Update then applies the tunable
 * offsets. The menu camera computes its framing once in Setup, while the outfit camera looks up
 * the base and the figure again on each Update. The tunables are variables shared by the whole
 * process, so they outlive the cameras.
 */
#include "camera/BaseCampCameras.h"

#include "utils/Log.h"

#include "camera/Camera.h"
#include "camera/CameraServices.h"
#include "utils/Assert.h"

#include "CameraTunables.h"

#include <cstdio>
#include <cstring>

using camera_detail::addTunables;

namespace {

// "MMcam": offsets of the main-menu eye and look point.
float g_mmEyeX = 0.0f, g_mmEyeY = 0.0f, g_mmEyeZ = 0.0f;
float g_mmDestX = 0.0f, g_mmDestY = 0.0f, g_mmDestZ = 0.0f;
// "cam": offsets of the outfit view's look point and eye.
float g_cfgDestX = 0.0f, g_cfgDestY = 0.0f, g_cfgDestZ = 0.0f;
float g_cfgSrcX = 0.0f, g_cfgSrcY = 0.0f, g_cfgSrcZ = 0.0f;

constexpr float kEyeLimit = 100.0f, kDestLimit = 10.0f;
constexpr float kFineStep = 0.05f, kStep = 0.1f;
constexpr float kMainMenuHint = 0.1f;

// The main-menu framings: the eye stands this far back along the base's right axis.
constexpr float kBack = 10.0f;
// The helicopter base: the eye this far off the back point and this high above the ground there.
constexpr float kHeliEyeX = -16.45f, kHeliEyeHeight = 10.0f, kHeliEyeZ = 6.0f;
const Point3D kHeliCentre(9.0f, 12.0f, 5.0f);
const Point3D kScienceEye(-7.0f, 17.0f, 59.0f), kScienceCentre(4.0f, 2.0f, -1.0f);
const Point3D kMilitaryEye(-21.0f, 14.0f, 4.0f), kMilitaryCentre(0.0f, 7.0f, 0.0f);

// The outfit views: eye and look-point offsets per base (the UFO base has none).
struct Placement {
    const char* base;
    Point3D eye, centre;
};
// The eye offset counts from the base, the centre offset from the outfit figure. With the first
// base at (100, 20, 50), the eye stands at (85.2, 21.2, 46.6) before the tunables.
const Placement kPlacements[] = {
    {camera_names::kBaseCamps[0], Point3D(-14.8f, 1.2f, -3.4f), Point3D(0.5f, 0.8f, -0.2f)},
    {camera_names::kBaseCamps[1], Point3D(5.5f, 0.1f, -4.9f), Point3D(0.8f, 1.1f, 1.3f)},
    {camera_names::kBaseCamps[2], Point3D(-0.2f, 2.0f, -8.7f), Point3D(0.3f, 0.9f, -0.7f)},
};

// At once, not eased in: the view is a new scene.
void setFieldOfView(Camera& manager, float degrees)
{
    // The target must change too, or Camera::update would ease the angle back to the old one.
    manager.targetFov_ = degrees;
    if (manager.getFieldOfView() != degrees)
        manager.setFov(degrees);
}

void chooseBase(std::string& baseName, float number)
{
    // An unknown number gives null, and the base of the previous Setup stays.
    if (const char* base = camera_names::baseCampByNumber(number))
        baseName = base;
}

} // namespace

// ---- CamMainMenu ----

CamMainMenu::CamMainMenu(Camera* manager) : PlainCamera(manager)
{
    // The table holds the variables' addresses, so a changed value shows at the next Update.
    addTunables(tweakables_, "MMcam",
                {{"TWCAMPosX", &g_mmEyeX, kEyeLimit, kFineStep},
                 {"TWCAMPosY", &g_mmEyeY, kEyeLimit, kStep},
                 {"TWCAMPosZ", &g_mmEyeZ, kEyeLimit, kStep},
                 {"TWCAM_dest_PosX", &g_mmDestX, kDestLimit, kStep},
                 {"TWCAM_dest_PosY", &g_mmDestY, kDestLimit, kStep},
                 {"TWCAM_dest_PosZ", &g_mmDestZ, kDestLimit, kStep}});
}

// Only the fourth argument is used: the number of the base.
void CamMainMenu::Setup(float, float, float, float base, float, float)
{
    CameraServices& services = manager()->services();
    manager()->setHint(kMainMenuHint);
    setFieldOfView(*manager(), Camera::kDefaultFov);
    const CameraGround* ground = services.ground();
    if (!ground)
        QB_FATAL("0");
    // The name has to be settled before the entity is looked up by it.
    chooseBase(baseName_, base);
    CameraTarget camp;
    FollowedEntity::require(services, baseName_, camp);
    const Point3D& b = camp.position;
    const Point3D& r = camp.right;
    if (baseName_ == camera_names::kBaseCamps[0]) {
        centre_ = b + kHeliCentre;
        // With the base at x = 100 and a right axis of (1, 0, 0), x0 is 90 and the eye's x is
        // 73.55.
        const float x0 = b.x - kBack * r.x, z0 = b.z - kBack * r.z;
        float h = 0.0f;
        // The height is taken at the back point, not under the eye. Without ground there it counts
        // as 0, which puts the eye at y = 10.
        if (!ground->height(x0, z0, h))
            h = 0.0f;
        eye_.set(x0 + kHeliEyeX, h + kHeliEyeHeight, z0 + kHeliEyeZ);
    } else if (baseName_ == camera_names::kBaseCamps[1]) {
        eye_ = b - r * kBack + kScienceEye;
        centre_ = b + kScienceCentre;
    } else if (baseName_ == camera_names::kBaseCamps[2]) {
        eye_ = b - r * kBack + kMilitaryEye;
        centre_ = b + kMilitaryCentre;
    } else {
        // eye_ and centre_ keep their earlier values, and the view is still built from them below.
        logOutput(LOG_PROGRESS, "wrong base set ?\n");
    }
    lookAt(eye_, centre_);
}

void CamMainMenu::Update()
{
    // The offsets go into temporaries, so they do not add up from tick to tick.
    lookAt(eye_ + Point3D(g_mmEyeX, g_mmEyeY, g_mmEyeZ), centre_ + Point3D(g_mmDestX, g_mmDestY, g_mmDestZ));
}

// ---- CamRiderCfg ----

CamRiderCfg::CamRiderCfg(Camera* manager) : PlainCamera(manager)
{
    addTunables(tweakables_, "cam",
                {{"cfgCAM_dest_PosX", &g_cfgDestX, kEyeLimit, kStep},
                 {"cfgCAM_dest_PosY", &g_cfgDestY, kEyeLimit, kStep},
                 {"cfgCAM_dest_PosZ", &g_cfgDestZ, kEyeLimit, kStep},
                 {"cfgCAM_src_PosX", &g_cfgSrcX, kEyeLimit, kStep},
                 {"cfgCAM_src_PosY", &g_cfgSrcY, kEyeLimit, kStep},
                 {"cfgCAM_src_PosZ", &g_cfgSrcZ, kEyeLimit, kStep}});
}

void CamRiderCfg::Setup(float, float, float, float base, float, float)
{
    CameraServices& services = manager()->services();
    CameraTarget figure, camp;
    FollowedEntity::require(services, camera_names::kOutfitFigure, figure);
    chooseBase(baseName_, base);
    FollowedEntity::require(services, baseName_, camp);
    setFieldOfView(*manager(), kFigureFov);
    // A provisional view from the base's own position; the placement and the tunables come in with
    // the first Update.
    eye_ = camp.position;
    centre_ = figure.position;
    lookAt(eye_, centre_);
}

void CamRiderCfg::Update()
{
    CameraServices& services = manager()->services();
    CameraTarget figure, camp;
    // If either entity is gone, the last view stays.
    if (!figure_.find(services, camera_names::kOutfitFigure, figure) || !base_.find(services, baseName_, camp))
        return;
    // Both points start afresh from the entities, so the additions below cannot pile up over the
    // ticks.
    eye_ = camp.position + Point3D(g_cfgSrcX, g_cfgSrcY, g_cfgSrcZ);
    centre_ = figure.position + Point3D(g_cfgDestX, g_cfgDestY, g_cfgDestZ);
    const Placement* placement = nullptr;
    for (const Placement& p : kPlacements)
        if (baseName_ == p.base)
            placement = &p;
    // A base without a placement is still shown, with the tunable offsets alone.
    if (placement) {
        eye_ += placement->eye;
        centre_ += placement->centre;
    }
    // Logs only when the state changes, not on every tick.
    const LastingFault::Change change = noPlacement_.check(!placement);
    if (change == LastingFault::kBegan)
        logOutput(LOG_WARNING, "cam base cfg not found: %s\n", baseName_.c_str());
    else if (change == LastingFault::kEnded)
        logOutput(LOG_PROGRESS, "cam base cfg found: %s\n", baseName_.c_str());
    lookAt(eye_, centre_);
}
