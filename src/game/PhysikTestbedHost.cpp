// The physics test bed's host in the running game: the hub's physics engine, scene, camera
// manager and input engine, and a test world of its own.
#include "game/PhysikTestbed.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "input/InputEngine.h"
#include "input/RiderControlHandler.h"
#include "physic/BoardPhysicModel.h"
#include "physic/PhysicEngine.h"
#include "physic/StaticPhysicModels.h"
#include "rider/RiderEntity.h"
#include "utils/Assert.h"
#include "world/WorldManager.h"

#include <memory>

namespace {

// Passes the test bed's requests on to the running engine and owns just the ground model and the
// test world. Riders are looked up by name on each call, so no pointer can outlive a removed
// rider, and a call for a rider that does not exist does nothing. createWorld has to come before
// any call that adds or removes entities, because those use world_ unchecked.
class HubPhysikTestbedHost : public PhysikTestbedHost {
  public:
    // Handed out by reference so that the test bed can clear the request once it has dealt with
    // it; otherwise it would be handled again on the next update.
    bool& riderPushRequest() override { return hub()->riderPushRequest_; }
    bool& riderToggleRequest() override { return hub()->riderToggleRequest_; }

    bool isAction(const std::string& name) override { return input()->isAction(name); }
    void enableHandler(const std::string& name) override { input()->enableHandler(name); }
    void grabInput() override { input()->grabInput(); }

    // The model joins the physics engine before its plane is created, and releaseGround undoes the
    // two steps in reverse order.
    void createGround() override
    {
        ground_ = new MiscGeoPhysicModel(nullptr);
        hub()->getPhysicEngine()->AddModel(ground_.get());
        ground_->CreateDummyPlane(0.0f, 0.0f, 0.0f);
    }
    void releaseGround() override
    {
        // Makes a second release, or one without a ground, do nothing.
        if (!ground_)
            return;
        ground_->ReleaseDummyPlane();
        hub()->getPhysicEngine()->RemoveModel(ground_.get());
        ground_.reset();
    }

    void createWorld() override { world_ = std::make_unique<WorldManager>(); }
    void deleteWorld() override { world_.reset(); }
    void addAvalanche() override
    {
        // The factory logs a type it does not know and makes nothing.
        Matrix4 identity;
        if (AbstractEntity* avalanche = EntityFactory::instance()->createEntity(
                "AvalancheSystem", "avasystem", "", Point3D(0.0f, 0.0f, 0.0f), &identity, nullptr))
            world_->addEntity(avalanche);
    }
    // A rider counts as added when the engine finds it under its name. If that fails the program
    // stops here, since later calls would silently skip the missing rider.
    void addRider(const std::string& name, const std::string& model, const Point3D& position) override
    {
        EntityParams params;
        // The factory reads its options from this map; the test bed's rider is an ordinary one,
        // not a ghost.
        params["ghost"] = false;
        Matrix4 identity;
        AbstractEntity* rider =
            EntityFactory::instance()->createEntity("Rider", name.c_str(), model.c_str(), position, &identity, &params);
        if (rider)
            world_->addRider(rider);
        if (!findRider(name))
            QB_FATAL("0");
    }
    void removeRider(const std::string& name) override
    {
        if (RiderEntity* rider = findRider(name))
            world_->removeRider(rider);
    }
    bool hasRider(const std::string& name) override { return findRider(name) != nullptr; }

    void giveRiderControls(const std::string& name) override
    {
        if (RiderEntity* rider = findRider(name))
            rider->setController(input()->getRiderHandler());
    }
    // An unknown rider falls through both branches, whichever way the switch goes.
    void setRiderPhysics(const std::string& name, bool on) override
    {
        RiderEntity* rider = findRider(name);
        if (rider && on)
            rider->enablePhysics();
        else if (rider)
            rider->disablePhysics();
    }
    void placeRider(const std::string& name, const Point3D& position) override
    {
        // Replaces the whole transform, so the rider's earlier orientation is lost along with its
        // position.
        if (RiderEntity* rider = findRider(name))
            rider->setTransform(position, Matrix4());
    }
    void setRiderState(const std::string& name, const std::string& state) override
    {
        if (RiderEntity* rider = findRider(name))
            rider->setState(state);
    }
    void setBoardForwardVelocity(const std::string& name, float velocity) override
    {
        RiderEntity* rider = findRider(name);
        // A rider may have no board model, and the push is then dropped.
        if (rider && rider->getBoardModel())
            rider->getBoardModel()->SetForwardVelocity(velocity);
    }

    // The camera keeps a name, not a pointer, so the target can be set apart from the entity's
    // lifetime.
    void setCameraTarget(const std::string& name) override { camera()->targetObjectName_ = name; }
    // The test bed's cameras need one value at most; the other five are passed as 0.
    void initCamera(int id, float a) override { camera()->initCamera(id, a, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f); }
    void setCamID(int id) override { camera()->setCamID(id); }
    int getCamID() override { return camera()->getCamID(); }
    bool isInFreeCam() override { return camera()->isInFreeCam(); }
    void enterFreeCam() override { camera()->enterFreeCam(); }
    void leaveFreeCam() override { camera()->leaveFreeCam(); }

  private:
    static GameEngine* hub() { return GameEngine::instance(); }
    static InputEngine* input() { return hub()->getInputEngine(); }
    static Camera* camera() { return hub()->getCamera(); }
    // Gives null for an unknown name and also for an entity of another type that bears the name.
    static RiderEntity* findRider(const std::string& name)
    {
        return dynamic_cast<RiderEntity*>(hub()->getObject(name));
    }

    // Declared before world_ and therefore destroyed after it.
    RefPtr<MiscGeoPhysicModel> ground_;
    std::unique_ptr<WorldManager> world_;
};

} // namespace

// The class is private to its source, so this is how the test bed gets its host; the caller owns
// the result.
std::unique_ptr<PhysikTestbedHost> makeHubPhysikTestbedHost()
{
    return std::make_unique<HubPhysikTestbedHost>();
}
