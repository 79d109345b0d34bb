// The base-camp cameras: the main menu's framing of each base and its live offsets, and the outfit
// view of the rider figure from each base.

#include "camera/BaseCampCameras.h"

#include "camera/Camera.h"
#include "debug/Tweaker.h"

#include "CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cameratest;

namespace {

struct BaseCampCameras : CameraSetFixture {
    FunctionGround ground{[](float x, float) { return 0.1f * x; }};
    void SetUp() override
    {
        CameraSetFixture::SetUp();
        services.groundPtr = &ground;
        services.entity("baseworld_HeliBase_1", Point3D(100, 50, 200));
        services.entity("scienceworld_ScienceBase_1", Point3D(-40, 30, 10));
        services.entity("militaryworld_MilitaryBase_1", Point3D(100, 50, 200));
        services.entity("alienworld_UfoBase_1", Point3D(0, 0, 0));
        services.entity("cconfig0", Point3D(-30, 31, 12));
    }
    Point3D eyeOf(int id) { return translationOf(camera->getCamera(id)->cameraMatrix()); }
    static void expectNear(const Point3D& a, const Point3D& b, const std::string& what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
    }
};

// Steps a registered tunable of the group up or down n times.
void stepTweakable(const std::string& group, const std::string& name, int n)
{
    for (const auto& t : Tweaker::instance()->groups().at(group))
        if (t->getName() == name)
            for (int i = 0; i < std::abs(n); ++i)
                n > 0 ? t->increase() : t->decrease();
}

} // namespace

TEST_F(BaseCampCameras, MainMenuFramesEachBaseAndTheUfoBaseKeepsTheView)
{
    auto& menu = cam<CamMainMenu>(CAM_MAIN_MENU);
    std::string out = printed([&] { camera->initCamera(CAM_MAIN_MENU, 0, 0, 0, 2, 0, 0); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(menu.getBaseName(), "militaryworld_MilitaryBase_1");
    expectNear(menu.getEye(), Point3D(69, 64, 204), "military eye");
    expectNear(menu.getCentre(), Point3D(100, 57, 200), "military centre");
    expectNear(eyeOf(CAM_MAIN_MENU), Point3D(69, 64, 204), "military view");

    // The helicopter base: the eye 10 above the ground at the point 10 back along the right axis.
    out = printed([&] { camera->initCamera(CAM_MAIN_MENU, 0, 0, 0, 0, 0, 0); });
    EXPECT_EQ(out, "");
    expectNear(menu.getEye(), Point3D(90 - 16.45f, 9 + 10, 206), "heli base eye");
    expectNear(menu.getCentre(), Point3D(109, 62, 205), "heli base centre");

    out = printed([&] { camera->initCamera(CAM_MAIN_MENU, 0, 0, 0, 1, 0, 0); });
    expectNear(menu.getEye(), Point3D(-57, 47, 69), "science eye");

    // The UFO base has no framing.
    const Point3D eye = menu.getEye(), centre = menu.getCentre();
    out = printed([&] { camera->initCamera(CAM_MAIN_MENU, 0, 0, 0, 3, 0, 0); });
    EXPECT_EQ(out, "wrong base set ?\n");
    expectNear(menu.getEye(), eye, "ufo keeps the eye");
    expectNear(menu.getCentre(), centre, "ufo keeps the centre");
    // Any other number keeps the base.
    printed([&] { camera->initCamera(CAM_MAIN_MENU, 0, 0, 0, 0.5f, 0, 0); });
    EXPECT_EQ(menu.getBaseName(), "alienworld_UfoBase_1");

    services.groundPtr = nullptr;
    EXPECT_DEATH(camera->initCamera(CAM_MAIN_MENU, 0, 0, 0, 2, 0, 0), "") << "needs the terrain";
}

TEST_F(BaseCampCameras, MainMenuOffsetsApplyFromTheNextUpdate)
{
    auto& menu = cam<CamMainMenu>(CAM_MAIN_MENU);
    init(CAM_MAIN_MENU, 0, 0, 0, 2, 0, 0);
    menu.Update();
    expectNear(eyeOf(CAM_MAIN_MENU), Point3D(69, 64, 204), "before");
    stepTweakable("MMcam", "TWCAMPosY", 10);
    expectNear(eyeOf(CAM_MAIN_MENU), Point3D(69, 64, 204), "not before the update");
    menu.Update();
    expectNear(eyeOf(CAM_MAIN_MENU), Point3D(69, 65, 204), "after");
    expectNear(menu.getEye(), Point3D(69, 64, 204), "the stored eye");
    stepTweakable("MMcam", "TWCAMPosY", -10);
}

TEST_F(BaseCampCameras, OutfitViewPlacesTheEyeByBase)
{
    auto& cfg = cam<CamRiderCfg>(CAM_RIDER_CFG);
    EXPECT_EQ(cfg.getBaseName(), "baseworld_HeliBase_1");
    init(CAM_RIDER_CFG, 0, 0, 0, 1, 0, 0);
    expectNear(eyeOf(CAM_RIDER_CFG), Point3D(-40, 30, 10), "setup: the bare base");
    // The outfit view is wide at once, so the whole figure shows; the camp's view narrows it
    // again.
    EXPECT_FLOAT_EQ(camera->getFieldOfView(), CamRiderCfg::kFigureFov);
    EXPECT_FLOAT_EQ(camera->targetFov_, CamRiderCfg::kFigureFov);
    init(CAM_MAIN_MENU, 0, 0, 0, 2, 0, 0);
    EXPECT_FLOAT_EQ(camera->getFieldOfView(), Camera::kDefaultFov);
    EXPECT_FLOAT_EQ(camera->targetFov_, Camera::kDefaultFov);
    std::string out = printed([&] { cfg.Update(); });
    EXPECT_EQ(out, "");
    expectNear(eyeOf(CAM_RIDER_CFG), Point3D(-34.5f, 30.1f, 5.1f), "science placement");

    // The UFO base has no placement: the bare positions, and a line when the fault begins, not
    // every update.
    init(CAM_RIDER_CFG, 0, 0, 0, 3, 0, 0);
    out = printed([&] {
        cfg.Update();
        cfg.Update();
    });
    EXPECT_EQ(out, "cam base cfg not found: alienworld_UfoBase_1\n");
    expectNear(eyeOf(CAM_RIDER_CFG), Point3D(0, 0, 0), "ufo base");

    // The figure leaves: the view holds. Setup needs it.
    const Point3D eye = eyeOf(CAM_RIDER_CFG);
    services.targets.erase("cconfig0");
    updateQuietly(cfg);
    expectNear(eyeOf(CAM_RIDER_CFG), eye, "figure gone");
    EXPECT_DEATH(camera->initCamera(CAM_RIDER_CFG, 0, 0, 0, 1, 0, 0), "");
}
