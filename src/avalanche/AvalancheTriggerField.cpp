/*
 * Runs a grid of trigger points that can set off a cluster of powder clouds when the rider comes
 * near, and a separate pool of thrown bombs with powder trails. Both build on one cloud template,
 * which ties a body in the physics engine to a dust particle system fed from that body's position
 * and velocity. While the field is armed, a point within reach starts the cloud group; its clouds
 * are then pulled towards their common centre until disarming clears them. buildGrid() has to run
 * before clouds can start, and the bomb field's create() before emit() has a bomb to throw.
 */
#include "avalanche/AvalancheTriggerField.h"

#include "utils/Log.h"

#include "avalanche/AvalancheSystemEntity.h"
#include "avalanche/SprayBodies.h"
#include "entity/EntityFactory.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleWorld.h"
#include "particles/Snowfall.h"
#include "particles/SprayPowders.h"
#include "particles/SprayWorld.h"
#include "physic/PhysicEngine.h"
#include "utils/Random.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPull = 5.0f; // force per unit of distance to the clouds' centre
constexpr float kCloudRadius = 0.3f;
constexpr float kCloudLift = 0.5f;
constexpr int kSpreadDraws = 400;     // rand() mod 400 ...
constexpr float kSpreadScale = 50.0f; // ... / 50 ...
constexpr float kSpreadShift = 4.0f;  // ... - 4: -4 .. 3.98
constexpr float kRestSpeed = 0.2f;
constexpr int kMarkerSlices = 8;
constexpr int kCloudSlices = 4;
const float kCloudEmission[4] = {0.95f, 0.95f, 0.95f, 0.2f};
const float kArmedColour[4] = {1.0f, 0.0f, 0.0f, 0.2f};
const float kDisarmedColour[4] = {0.5f, 0.5f, 1.0f, 0.2f};

float groundAt(float x, float z)
{
    // The height stays 0 when groundHeight() does not write it; its result is not looked at.
    float h = 0.0f;
    particleWorld().groundHeight(x, z, h);
    return h;
}

// Made on first use, and stored through the reference into the caller's own field, so the object
// holding that field has to delete it in its destructor.
GLUquadric* smoothQuadric(GLUquadric*& q)
{
    if (!q) {
        q = gluNewQuadric();
        gluQuadricNormals(q, GLU_SMOOTH);
    }
    return q;
}

void feedEmitter(CAvalanchePowder& powder, const Point3D& position, const Point3D& velocity, float factor)
{
    powder.SetEmitter(position, velocity, factor);
}

// The bomb trails get no tint of their own: white.
void feedEmitter(CBombPowder& powder, const Point3D& position, const Point3D& velocity, float factor)
{
    powder.SetEmitter(position, velocity, factor, nullptr);
}

PhysicEngine* engineOr(PhysicEngine* engine)
{
    return engine ? engine : AvalancheSystemEntity::physicEngine();
}

} // namespace

// ---- one cloud -----------------------------------------------------------------------------------

template <class Physic, class Powder>
PowderCloud<Physic, Powder>::PowderCloud(PhysicEngine* engine, AbstractEntity* owner)
    : engine_(engine), owner_(owner), powder_(std::make_unique<Powder>()),
      dust_(std::make_unique<ParticleSystem>(kDustFlakes, ParticleSystem::Quads))
{
    dust_->setUpdater(powder_.get());
}

template <class Physic, class Powder> PowderCloud<Physic, Powder>::~PowderCloud()
{
    // The body leaves the engine first. The dust goes before the powder because the dust holds a
    // raw pointer to the powder as its updater.
    release();
    dust_.reset();
    powder_.reset();
    if (quadric_)
        gluDeleteQuadric(quadric_);
}

template <class Physic, class Powder>
void PowderCloud<Physic, Powder>::create(float radius, const Point3D& position, const Point3D& velocity, float factor)
{
    // Does nothing when a body exists already, so a second call cannot replace it; without an
    // engine the cloud stays bodiless and update() skips it.
    if (body_ || !engine_)
        return;
    Matrix4 pose;
    pose.m[12] = position.x;
    pose.m[13] = position.y;
    pose.m[14] = position.z;
    body_ = new Physic(owner_);
    // With no actor yet, setPose() just stores the pose, which Init() later uses to build the box.
    // setVelocity() is dropped without an actor, so it has to follow AddModel().
    body_->setPose(pose);
    engine_->AddModel(body_);
    body_->setVelocity(velocity);
    radius_ = radius;
    factor_ = factor;
}

template <class Physic, class Powder> void PowderCloud<Physic, Powder>::update()
{
    if (!body_)
        return;
    const Point3D position = body_->getPosition();
    // A spring without damping: a body 2 units from its target gets a force of 10 towards it, and
    // none once it is there. setTarget() has to be called before update() for the pull to be
    // current.
    body_->addForce((target_ - position) * kPull);
    feedEmitter(*powder_, position, body_->getVelocity(), factor_);
    dust_->update();
}

template <class Physic, class Powder> void PowderCloud<Physic, Powder>::render()
{
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glMaterialfv(GL_FRONT, GL_EMISSION, kCloudEmission);
    glPushMatrix();
    if (body_) {
        const Matrix4 pose = body_->getPose();
        glMultMatrixf(pose.m);
    }
    gluSphere(smoothQuadric(quadric_), radius_, kCloudSlices, kCloudSlices);
    glPopMatrix();
    const float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // GL material state outlives this call, so the glow is put back to black or later lit objects
    // would shine too.
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
    glDisable(GL_LIGHTING);
    dust_->render();
}

template <class Physic, class Powder> void PowderCloud<Physic, Powder>::release()
{
    if (!body_)
        return;
    Physic* body = body_;
    // Cleared before the engine call, so a repeated release() returns early. The body is not
    // deleted here; it is handed to the engine's removal.
    body_ = nullptr;
    engine_->RemoveModel(body);
}

// The member templates are defined in this source file, so other sources can link just the pairs
// instantiated here. A new body and powder pair needs its own line, and a feedEmitter() overload
// for its powder.
template class PowderCloud<AvalancheParticlePhysic, CAvalanchePowder>;
template class PowderCloud<BombParticlePhysic, CBombPowder>;

// ---- the group -----------------------------------------------------------------------------------

AvalancheCloudGroup::AvalancheCloudGroup(PhysicEngine* engine, AbstractEntity* owner, int spare)
    : engine_(engine), owner_(owner), spare_(spare)
{
    (void)spare_;
}

AvalancheCloudGroup::~AvalancheCloudGroup()
{
    clear();
}

// Works once until clear() lowers started_ again; calls in between return at once. Clouds are
// scattered around the point in x and z, while their height comes from the ground below each one.
void AvalancheCloudGroup::start(Point3D& point)
{
    if (started_)
        return;
    started_ = true;
    point.y += 1.0f;
    for (int i = 0; i < kClouds; ++i) {
        auto cloud = std::make_unique<AvalanchePowderCloud>(engine_, owner_);
        // A draw of 250 gives 250 / 50 - 4 = 1 unit of offset.
        const float dx = static_cast<float>(qb::rand() % kSpreadDraws) / kSpreadScale - kSpreadShift;
        const float dz = static_cast<float>(qb::rand() % kSpreadDraws) / kSpreadScale - kSpreadShift;
        const float x = point.x + dx, z = point.z + dz;
        cloud->create(kCloudRadius, Point3D(x, groundAt(x, z) + kCloudLift, z), Point3D(), 1.0f);
        clouds_.push_back(std::move(cloud));
    }
}

void AvalancheCloudGroup::update()
{
    if (clouds_.empty())
        return;
    // The mean is finished before a target is set, so the whole group pulls towards the same spot.
    // Two clouds at x = 0 and x = 4 share the target 2 and get forces of +10 and -10, which draws
    // them together without moving their centre.
    Point3D mean;
    for (const auto& c : clouds_)
        mean += c->body() ? c->body()->getPosition() : Point3D();
    mean /= static_cast<float>(clouds_.size());
    for (const auto& c : clouds_)
        c->setTarget(mean);
    for (const auto& c : clouds_)
        c->update();
}

void AvalancheCloudGroup::clear()
{
    // Lets the next start() build a new cluster.
    started_ = false;
    for (const auto& c : clouds_)
        c->release();
    clouds_.clear();
}

void AvalancheCloudGroup::render()
{
    for (const auto& c : clouds_)
        c->render();
}

// ---- the field -----------------------------------------------------------------------------------

AvalancheTriggerField::AvalancheTriggerField(PhysicEngine* engine) : engine_(engineOr(engine))
{
    // Default sources for the rider's position and the toggle request. Without a "rider0" entity
    // the position is a default Point3D. update() also copes with either callback being empty.
    riderPosition_ = [] {
        AbstractEntity* rider = EntityFactory::instance()->findEntity("rider0");
        return rider ? rider->getPosition() : Point3D();
    };
    triggerAction_ = [] { return AvalancheSystemEntity::triggerRequested(); };
}

AvalancheTriggerField::~AvalancheTriggerField()
{
    group_.reset();
    if (quadric_)
        gluDeleteQuadric(quadric_);
}

void AvalancheTriggerField::buildGrid()
{
    group_ = std::make_unique<AvalancheCloudGroup>(engine_, AvalancheSystemEntity::instance(), 0);
    // The grid runs towards negative x and positive z from the origin, and the far edges at
    // kGridExtent are left out. Point indices run through z first, which is the order of the
    // numbers in the trigger log.
    for (float x = 0.0f; x > -kGridExtent; x -= kGridStep)
        for (float z = 0.0f; z < kGridExtent; z += kGridStep)
            addPoint(x, z, kPointRadius, 1);
}

void AvalancheTriggerField::addPoint(float x, float z, float radius, int flag)
{
    points_.push_back(TriggerPoint{Point3D(x, groundAt(x, z), z), radius, flag});
}

void AvalancheTriggerField::toggle()
{
    const bool wasArmed = armed_;
    armed_ = !armed_;
    // Disarming removes the clouds and so makes the group ready to start again; arming just
    // changes the flag.
    if (wasArmed && group_)
        group_->clear();
}

void AvalancheTriggerField::update()
{
    // Toggling comes first, so arming takes effect in this same update and disarming removes the
    // clouds before they are updated again.
    if (triggerAction_ && triggerAction_())
        toggle();
    // Runs before the trigger check, so clouds started below get their first pull and dust in the
    // next update.
    if (group_)
        group_->update();
    if (!armed_ || !group_)
        return;
    const Point3D rider = riderPosition_ ? riderPosition_() : Point3D();
    // When the rider is inside several points at once, the lowest index starts the group and the
    // later start() calls return early. The log line is still written for each point in reach.
    for (size_t i = 0; i < points_.size(); ++i) {
        // Exact distance: a rider at the radius itself is outside.
        if (std::sqrt(rider.dist2(points_[i].position)) < points_[i].radius) {
            logOutput(LOG_PROGRESS, "Avalanche triggered on position %d\n", static_cast<int>(i));
            group_->start(points_[i].position);
        }
    }
}

void AvalancheTriggerField::render()
{
    if (markers_) {
        glEnable(GL_LIGHTING);
        glEnable(GL_BLEND);
        // Additive blending makes overlapping markers brighter. Depth writes are off so the
        // markers do not hide what is drawn after them, and are turned back on for the clouds.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_TEXTURE_2D);
        glDepthMask(GL_FALSE);
        glMaterialfv(GL_FRONT, GL_EMISSION, armed_ ? kArmedColour : kDisarmedColour);
        for (const TriggerPoint& p : points_) {
            glPushMatrix();
            glTranslatef(p.position.x, p.position.y, p.position.z);
            gluSphere(smoothQuadric(quadric_), p.radius, kMarkerSlices, kMarkerSlices);
            glPopMatrix();
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if (group_)
        group_->render();
}

// ---- the bomb field ------------------------------------------------------------------------------

BombField::BombField(PhysicEngine* engine, AbstractEntity* owner, int value)
    : engine_(engineOr(engine)), owner_(owner), value_(value)
{
    (void)value_;
}

BombField::~BombField()
{
    // active_ and free_ hold raw pointers into all_, so they are emptied before the bombs
    // themselves are destroyed.
    active_.clear();
    free_.clear();
    all_.clear(); // each bomb takes its body out of the physics engine
}

void BombField::create()
{
    for (int i = 0; i < kCapacity; ++i) {
        auto bomb = std::make_unique<BombCloud>(engine_, owner_);
        // Bodies are made up front and stay in the engine while their bombs are free; emit() just
        // moves them. The factor of 0 is replaced at the throw.
        bomb->create(1.0f, Point3D(), Point3D(), 0.0f);
        free_.push_back(bomb.get());
        all_.push_back(std::move(bomb));
    }
}

// Throws a pooled bomb, at most kEmissionsPerUpdate times between two update() calls; further
// requests are dropped. A free bomb is taken first, otherwise the one longest in flight is reused.
void BombField::emit(float size, const Point3D& position, const Point3D& velocity, float factor)
{
    if (emissionsThisUpdate_ >= kEmissionsPerUpdate)
        return;
    ++emissionsThisUpdate_;
    BombCloud* bomb = nullptr;
    if (!free_.empty()) {
        bomb = free_.back();
        free_.pop_back();
    } else if (!active_.empty()) {
        bomb = active_.front();
        active_.erase(active_.begin());
    }
    if (!bomb)
        return;
    if (!bomb->body()) { // its body could not be made: nothing to throw
        free_.push_back(bomb);
        return;
    }
    Matrix4 pose;
    pose.m[12] = position.x;
    pose.m[13] = position.y;
    pose.m[14] = position.z;
    bomb->body()->setPose(pose);
    bomb->body()->setVelocity(velocity);
    // Changes the drawn sphere and not the physics box, whose size is fixed when the body is
    // built.
    bomb->setRadius(size);
    bomb->setFactor(factor);
    active_.push_back(bomb);
}

void BombField::update()
{
    emissionsThisUpdate_ = 0;
    // Survivors are collected in their old order, which keeps active_.front() the oldest throw, as
    // emit() relies on.
    std::vector<BombCloud*> still;
    for (BombCloud* bomb : active_) {
        // The trail follows the body (its pull target is the body itself: no force).
        bomb->setTarget(bomb->body()->getPosition());
        bomb->update();
        // A bomb slower than 0.2 goes back to the pool and is no longer updated or drawn, trail
        // included. The body pointer needs no test here because emit() lets no bodiless bomb into
        // active_.
        if (sprayLength(bomb->body()->getVelocity()) < kRestSpeed)
            free_.push_back(bomb);
        else
            still.push_back(bomb);
    }
    active_ = std::move(still);
}

void BombField::render()
{
    for (BombCloud* bomb : active_)
        bomb->render();
}
