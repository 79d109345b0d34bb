#pragma once
// What the character models need of the rest of the game, behind one narrow seam: the media
// folder, the owning entities, the clock, the level-of-detail setting, the update interval, the
// textures, the effects and the debug flags the animation manager reads. The defaults use the
// running resource engine (media folder, textures; "../Media/" without one), the scene's entity
// look-up, the monotonic clock, the settings, the hub's update interval (8 ms without a hub), the
// effect registry and the hub's debug flags (false without a hub); the hub installs its
// answers while it runs (installMeshServices), for the clock the time of the updates that moved
// its world; tests and tools replace single entries.

#include <functional>
#include <string>

class AbstractEntity;
class Effect;
class Resource;

struct MeshServices {
    // The media folder, ending in '/'.
    std::function<std::string()> mediaDir;
    // The scene's entity of that name, or null.
    std::function<AbstractEntity*(const std::string& name)> findEntity;
    // Seconds of the clock the animations follow: monotonic, and only differences are used. A
    // double, so that an 8 ms step comes out the same after hours on the clock.
    std::function<double()> now;
    // The setting "mesh_geometric_detail" (1.0 when unset).
    std::function<float()> geometricDetail;
    // The engine's current update interval in milliseconds.
    std::function<float()> tickLengthMs;
    // The texture of a material map ("cal/material/<file>"), or null when it cannot be loaded.
    std::function<Resource*(const std::string& name)> texture;
    // The registered effect of that name (fatal when there is none).
    std::function<Effect*(const std::string& name)> effect;
    // The physics engine's second debug flag (PhysicEngine::ToggleDebugFlag); false without one.
    // While set, the rider's table animations are left as they are.
    std::function<bool()> physicsDebugFlag;
    // The hub's animation-step request or the "CAL3D" tuning value "Anim Step".
    std::function<bool()> animationStepFlag;
    // Inverts the step request's companion flag (the hub's rider-push request).
    std::function<void()> toggleStepCompanion;
};

// The services every model uses (process-wide, main thread only).
MeshServices& meshServices();
// Back to the defaults described above.
void resetMeshServices();
// Makes the services resetMeshServices goes back to (null: the models' own) and goes back.
void installMeshServices(MeshServices (*make)());
// The answers without a running game: 8 ms updates and no debug flags but the tuning value.
MeshServices ownMeshServices();
