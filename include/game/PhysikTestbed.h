#pragma once
// The physics test bed "PhysikTestbed": one rider on a flat physics plane with the avalanche
// sprays, without a terrain. The tester pushes the rider forward (F7, the hub's rider-push
// request), takes it out of the world and puts a new one in (F8, the rider-toggle request),
// switches the free camera (F6, "ToggleFreeCam") and ends the program with escape ("App.Exit").
// Nothing in the game changes to it: it runs when it is the start state
// (quelbyrider --state PhysikTestbed).
//
// Everything the state does to the game goes through PhysikTestbedHost, so that its request
// logic is tested against a recording host; the running game's host works on the hub's world,
// physics, cameras and input. Main thread only.

#include "states/GameState.h"
#include "utils/Math3D.h"

#include <memory>
#include <string>

class PlayerDataList;

class PhysikTestbedHost {
  public:
    virtual ~PhysikTestbedHost() = default;

    // ---- the hub's debug requests (raised by F7 and F8 in the input engine's event pass) ----
    virtual bool& riderPushRequest() = 0;
    virtual bool& riderToggleRequest() = 0;

    // ---- input engine ----
    // Takes the front queued action when it is name.
    virtual bool isAction(const std::string& name) = 0;
    virtual void enableHandler(const std::string& name) = 0;
    virtual void grabInput() = 0;

    // ---- physics: the ground ----
    // The ground model, added to the physics engine, with its plane through the origin.
    virtual void createGround() = 0;
    // Releases the plane, removes the model from the physics engine and forgets it (nothing
    // without one).
    virtual void releaseGround() = 0;

    // ---- the test world ----
    virtual void createWorld() = 0;
    // Deletes the world with every entity and rider it holds (nothing without one).
    virtual void deleteWorld() = 0;
    // The spray entity "AvalancheSystem" named "avasystem" at the origin.
    virtual void addAvalanche() = 0;
    // Creates a "Rider" of that name and model at the position (creation parameter "ghost" =
    // false) and adds it to the world as a rider; a rider that cannot be found afterwards is fatal.
    virtual void addRider(const std::string& name, const std::string& model, const Point3D& position) = 0;
    // Takes the rider out of the world.
    virtual void removeRider(const std::string& name) = 0;
    virtual bool hasRider(const std::string& name) = 0;

    // ---- the rider (each of these does nothing when there is no rider of the name) ----
    // The input engine's rider control handler becomes the rider's controller.
    virtual void giveRiderControls(const std::string& name) = 0;
    virtual void setRiderPhysics(const std::string& name, bool on) = 0;
    // Places the held rider at the position with an identity rotation.
    virtual void placeRider(const std::string& name, const Point3D& position) = 0;
    virtual void setRiderState(const std::string& name, const std::string& state) = 0;
    // The board's velocity along its forward axis (BoardPhysicModel::SetForwardVelocity).
    virtual void setBoardForwardVelocity(const std::string& name, float velocity) = 0;

    // ---- camera manager ----
    virtual void setCameraTarget(const std::string& name) = 0;
    virtual void initCamera(int id, float a) = 0; // the remaining five setup values are 0
    virtual void setCamID(int id) = 0;
    virtual int getCamID() = 0;
    virtual bool isInFreeCam() = 0;
    virtual void enterFreeCam() = 0;
    virtual void leaveFreeCam() = 0;
};

// The running game's host: the hub's engines and a test world and ground of its own, which go
// with the host.
std::unique_ptr<PhysikTestbedHost> makeHubPhysikTestbedHost();

class PhysikTestbed : public GameState {
  public:
    static constexpr const char* kName = "PhysikTestbed";
    static constexpr const char* kRiderName = "rider0";
    static constexpr const char* kRiderModel = "jorry";
    // The board's push along its forward axis (the board triples it into its velocity).
    static constexpr float kPushVelocity = 100.0f;
    // The first rider of a visit drops onto the plane from higher up than a re-created one.
    static constexpr float kFirstDropHeight = 12.0f;
    static constexpr float kDropHeight = 2.0f;
    // The values of the rider's player-data record.
    static constexpr int kPlayerValue3 = 5;
    static constexpr int kPlayerValue5 = 2;

    explicit PhysikTestbed(std::unique_ptr<PhysikTestbedHost> host);
    ~PhysikTestbed() override;

    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    // Leaves the camera manager's free camera when it is in it, else enters it.
    void toggleFreeCam();
    // The rider's player data while the state is entered, else null.
    PlayerDataList* getPlayerData() const { return playerData_.get(); }

  private:
    // Hands the rider in the world to the tester: controls, the held drop pose at height, the
    // chase camera, then the ride.
    void startRider(float height);
    void handlePushRequest(bool haveRider);
    void toggleRider(bool haveRider);

    std::unique_ptr<PhysikTestbedHost> hostOwner_;
    PhysikTestbedHost& host_;
    std::unique_ptr<PlayerDataList> playerData_;
};
