#pragma once
// The world a game state plays in: the terrain built from a terrain set, the world entities,
// the riders, and five named singleton entities (the player's rider, the alien, the helicopter,
// the UFO and the replay ghost). Every entity it is given goes into the graphics engine's scene
// and comes out again by name.

#include "entity/AbstractEntity.h"
#include "services/MessageQueue.h"
#include "terrain/WorldTerrain.h"
#include "utils/Referenced.h"

#include <list>
#include <string>

class StatusCallback;
struct TerrainStruct;

// Posted (for the next delivery) when a rider joined the world.
class MsgWorld_RiderJoinedGame : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgWorld_RiderJoinedGame)
    RefPtr<AbstractEntity> rider;
};

class WorldManager {
  public:
    WorldManager();
    // Takes the terrain, every listed entity and every rider out of the scene, each only when
    // the scene still holds that very entity (one already taken out, e.g. by removeHeli0, is not
    // removed a second time). The five singleton slots are not touched.
    virtual ~WorldManager();
    WorldManager(const WorldManager&) = delete;
    WorldManager& operator=(const WorldManager&) = delete;

    void setLoadScreen(StatusCallback* callback);
    // The terrain entity or null.
    AbstractEntity* getTerrain() const { return terrain_.get(); }
    // Loads the terrain set "../Media/worlddata/" + name + ".qbt" (fixed values when it cannot
    // be read) and builds the terrain "terrain" from it, render order 4. The data directory
    // stays at "../Media/worlddata/". A terrain of an earlier load is taken out of the scene.
    void loadWorld(const std::string& name);

    // Appends to the riders, registers with the scene, posts MsgWorld_RiderJoinedGame.
    void addRider(AbstractEntity* rider);
    void removeRider(AbstractEntity* rider);
    // Appends to the entities and registers with the scene.
    void addEntity(AbstractEntity* entity);
    // Takes the entity out of the scene (when the scene holds it) and out of the list.
    void removeEntity(AbstractEntity* entity);

    // The singleton slots. A setter whose entity's name the scene already holds is a
    // programming error: its refusal text, then a fatal stop.
    void setRider0(AbstractEntity* entity);
    void setAlien0(AbstractEntity* entity);
    void setHeli0(AbstractEntity* entity);
    void setUfo(AbstractEntity* entity);
    void setReplayGhostRider0(AbstractEntity* entity);
    void removeRider0();
    void removeAlien0();
    void removeReplayGhost();
    // Out of the scene; the entity stays in the entity list.
    void removeHeli0();
    void removeUfo();

    AbstractEntity* getRider0() const { return rider0_; }
    AbstractEntity* getAlien0() const { return alien0obj_; }
    AbstractEntity* getHeli0() const { return heli0_; }
    AbstractEntity* getUfo() const { return ufo0obj_; }
    AbstractEntity* getReplayGhostRider0() const { return replayGhost0_; }
    const std::list<RefPtr<AbstractEntity>>& getEntities() const { return entities_; }
    const std::list<RefPtr<AbstractEntity>>& getRiders() const { return riders_; }

  private:
    void nameTest(AbstractEntity* entity, const char* refusal);
    void removeSlot(AbstractEntity*& slot, const char* removing, const char* nothing);

    StatusCallback* statusCallback_ = nullptr;
    RefPtr<AbstractEntity> terrain_;
    AbstractEntity* rider0_ = nullptr;
    AbstractEntity* alien0obj_ = nullptr;
    AbstractEntity* heli0_ = nullptr;
    AbstractEntity* ufo0obj_ = nullptr;
    AbstractEntity* replayGhost0_ = nullptr;
    std::list<RefPtr<AbstractEntity>> entities_;
    std::list<RefPtr<AbstractEntity>> riders_;
};
