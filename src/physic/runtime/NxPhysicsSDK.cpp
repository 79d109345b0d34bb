/*
 * Creates and releases the SDK object, stores its table of global parameters and owns its scenes.
 * The core keeps two lists in step: scenes owns the objects, while sceneList holds plain pointers
 * to them for lookup by index. NxCreatePhysicsSDK checks the version, fills in the parameter
 * defaults and then sets the core's back pointer, through which a scene finds its public SDK
 * object.
 */
#include "RuntimeCore.h"

#include <algorithm>

namespace nx {

std::unique_ptr<NxScene> makeScene(NxPhysicsSDK::Core* sdk, const NxSceneDesc& desc);

NxPhysicsSDK::NxPhysicsSDK(std::unique_ptr<Core> core) : core_(std::move(core)) {}

NxPhysicsSDK::~NxPhysicsSDK()
{
    // The plain pointers go before their owners, so sceneList never refers to a destroyed scene.
    core_->sceneList.clear();
    core_->scenes.clear();
}

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator*, NxUserOutputStream* outputStream,
                                 const NxPhysicsSDKDesc&, NxU32* errorCode)
{
    // Set before the version check, so that a refusal already reaches the caller's stream.
    detail::setOutputStream(outputStream);
    // Just the upper 16 bits must agree: 0x00010002 and 0x00010003 both shift to 1 and match.
    if ((sdkVersion >> 16) != (NX_PHYSICS_SDK_VERSION >> 16)) {
        NX_REPORT(NXE_INVALID_PARAMETER, "NxCreatePhysicsSDK: unsupported version 0x%08x", sdkVersion);
        if (errorCode)
            *errorCode = 1;
        return nullptr;
    }
    auto core = std::make_unique<NxPhysicsSDK::Core>();
    core->output = outputStream;
    NxReal* p = core->params;
    p[NX_SKIN_WIDTH] = 0.025f;
    p[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED] = 0.15f * 0.15f;
    p[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED] = 0.14f * 0.14f;
    p[NX_BOUNCE_THRESHOLD] = -2;
    p[NX_MAX_ANGULAR_VELOCITY] = 7;
    p[NX_VISUALIZATION_SCALE] = 0;
    // A body falls asleep after its default wake-up counter of still time (Bullet's default is 2 s).
    gDeactivationTime = 0.4f;
    auto* sdk = new NxPhysicsSDK(std::move(core));
    sdk->core().self = sdk;
    if (errorCode)
        *errorCode = 0;
    return sdk;
}

void NxReleasePhysicsSDK(NxPhysicsSDK* sdk)
{
    if (!sdk)
        return;
    // The stream is shared by the whole process, so it is cleared only if it is still the one this
    // SDK was created with.
    if (detail::outputStream() == sdk->core().output)
        detail::setOutputStream(nullptr);
    delete sdk;
}

bool NxPhysicsSDK::setParameter(NxParameter param, NxReal value)
{
    if (param < 0 || param >= NX_PARAMS_NUM_VALUES)
        return false;
    core_->params[param] = value;
    if (param == NX_DEFAULT_SLEEP_LIN_VEL_SQUARED || param == NX_DEFAULT_SLEEP_ANG_VEL_SQUARED)
        for (NxScene* scene : core_->sceneList)
            for (auto& actor : scene->core().actors)
                actor->core().applySleepThresholds();
    return true;
}

NxReal NxPhysicsSDK::getParameter(NxParameter param) const
{
    return param >= 0 && param < NX_PARAMS_NUM_VALUES ? core_->params[param] : 0;
}

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    if (!desc.isValid()) {
        NX_REPORT(NXE_INVALID_PARAMETER, "createScene: invalid scene description");
        return nullptr;
    }
    std::unique_ptr<NxScene> scene = makeScene(core_.get(), desc);
    NxScene* result = scene.get();
    core_->scenes.push_back(std::move(scene));
    core_->sceneList.push_back(result);
    return result;
}

void NxPhysicsSDK::releaseScene(NxScene& scene)
{
    auto it =
        std::find_if(core_->scenes.begin(), core_->scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == core_->scenes.end())
        return;
    // Relies on both lists holding the same scenes. The next line destroys the scene, so the
    // caller's reference dangles afterwards.
    core_->sceneList.erase(std::find(core_->sceneList.begin(), core_->sceneList.end(), &scene));
    core_->scenes.erase(it);
}

NxU32 NxPhysicsSDK::getNbScenes() const
{
    return NxU32(core_->sceneList.size());
}
NxScene* NxPhysicsSDK::getScene(NxU32 i) const
{
    return i < core_->sceneList.size() ? core_->sceneList[i] : nullptr;
}
NxUserOutputStream* NxPhysicsSDK::getOutputStream() const
{
    return core_->output;
}

} // namespace nx
