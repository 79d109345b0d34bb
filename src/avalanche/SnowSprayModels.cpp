/*
 * Offers two ways to show snow thrown up: sprites from particle systems, and small rigid bodies
 * from a fixed pool. The sprite spray stores one request at a time and turns it into an emitter
 * setting at the next update(), choosing the snow, ice or rock system by kind. The rigid spray
 * throws a pooled body at once, held back by a wait between emissions and a limit per update. Both
 * need init() before they can show anything, and their tweak values are shared by all instances.
 */
#include "avalanche/SnowSprayModels.h"

#include "avalanche/SprayBodies.h"
#include "debug/Tweaker.h"
#include "particles/ParticleSystem.h"
#include "particles/SprayPowders.h"
#include "particles/SprayWorld.h"

namespace {

constexpr const char* kGroup = "spray";

// The sprays' tweak values: one set for the run, registered by the first spray made.
float spraySizeAdder = 0.12f;
float spraySizeFactor = 0.05f;
float sprayIntensity = 0.0f; // shows the last request's intensity; nothing reads it
int rigidSprayEnabled = 0;

void registerSpriteTweaks()
{
    // The tweaker is given the addresses of file-level variables, so one registration serves every
    // spray of the run.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Tweaker* t = Tweaker::instance();
    t->addTweakable("SPRAY_SIZE_ADDER:", &spraySizeAdder, -5.0f, 5.0f, 0.01f, kGroup);
    t->addTweakable("SPRAY_SIZE_FACTOR:", &spraySizeFactor, 0.0f, 5.0f, 0.01f, kGroup);
    t->addTweakable("SPRAY_INTENSITY:", &sprayIntensity, 0.0f, 5.0f, 0.01f, kGroup);
}

void registerRigidTweaks()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Tweaker::instance()->addTweakable("Spray enabled:", &rigidSprayEnabled, 0, 1, 1, kGroup);
}

template <class Powder>
void makePowder(std::unique_ptr<Powder>& powder, std::unique_ptr<ParticleSystem>& system, int count)
{
    powder = std::make_unique<Powder>();
    system = std::make_unique<ParticleSystem>(count, ParticleSystem::Quads);
    // The system keeps a raw pointer to the powder, so the powder has to outlive it; the
    // destructor resets the systems first for that reason.
    system->setUpdater(powder.get());
}

} // namespace

// ---- sprite spray --------------------------------------------------------------------------------

SpriteSnowSpray::SpriteSnowSpray()
{
    registerSpriteTweaks();
}

SpriteSnowSpray::~SpriteSnowSpray()
{
    // Each system goes before its updater.
    snowSystem_.reset();
    iceSystem_.reset();
    rockSystem_.reset();
}

bool SpriteSnowSpray::init(int count)
{
    makePowder(snow_, snowSystem_, count);
    makePowder(ice_, iceSystem_, count);
    makePowder(rock_, rockSystem_, count);
    return true;
}

void SpriteSnowSpray::emitNow(float size, const Point3D& position, const Point3D& velocity, int kind)
{
    emit(size, position, velocity, kind);
}

void SpriteSnowSpray::emit(float size, const Point3D& position, const Point3D& velocity, int kind)
{
    setSpray(position, position, velocity, Point3D(), size, 0.0f, kind);
}

// Records the request without emitting. A second call before update() overwrites the first, so one
// spray per update is shown, whatever its kind.
void SpriteSnowSpray::setSpray(const Point3D& endA, const Point3D& endB, const Point3D& velocity, const Point3D& offset,
                               float intensity, float spare, int kind)
{
    endA_ = endA;
    endB_ = endB;
    velocity_ = velocity;
    offset_ = offset;
    intensity_ = intensity;
    spare_ = spare;
    kind_ = kind;
    pending_ = true;
    sprayIntensity = intensity;
}

void SpriteSnowSpray::update()
{
    if (!snowSystem_)
        return;
    // Emitters are stopped first, so a spray lasts for one update unless it is requested again.
    // The systems are still updated below with no request pending.
    snow_->Stop();
    ice_->Stop();
    rock_->Stop();
    if (pending_) {
        // Speed 10 at intensity 2 gives 10 * 2 * 0.05 + 0.12 = 1.12 with the default tweaks; a
        // spray at rest keeps the 0.12.
        const float size = sprayLength(velocity_) * intensity_ * spraySizeFactor + spraySizeAdder;
        switch (kind_) {
        case kSnow:
            snow_->SetEmitter(endA_, endB_, velocity_, offset_, size);
            break;
        case kRock:
            rock_->SetEmitter(endA_, endB_, velocity_, offset_, size);
            break;
        case kIce:
            ice_->SetEmitter(endA_, endB_, velocity_, offset_, size);
            break;
        default:
            break;
        }
    }
    snowSystem_->update();
    iceSystem_->update();
    rockSystem_->update();
    pending_ = false;
}

void SpriteSnowSpray::render()
{
    if (!snowSystem_)
        return;
    snowSystem_->render();
    iceSystem_->render();
    rockSystem_->render();
}

// ---- rigid spray ---------------------------------------------------------------------------------

RigidSnowSpray::RigidSnowSpray(PhysicEngine* engine) : engine_(engine)
{
    // The switch is shared: making a spray turns it off for all of them, and init() turns it on.
    rigidSprayEnabled = 0;
    registerRigidTweaks();
}

RigidSnowSpray::~RigidSnowSpray()
{
    // The engine's model list and the actors' records point at the bodies: they leave it first.
    for (const RefPtr<SnowParticle>& p : all_)
        p->remove();
    // The lists hold raw pointers, while all_ holds the references that keep the particles alive
    // through the loop above.
    active_.clear();
    free_.clear();
    all_.clear();
}

void RigidSnowSpray::setEnabled(bool on)
{
    rigidSprayEnabled = on ? 1 : 0;
}

bool RigidSnowSpray::isEnabled()
{
    return rigidSprayEnabled != 0;
}

bool RigidSnowSpray::init(int count)
{
    count_ = count;
    all_.reserve(static_cast<size_t>(count));
    free_.reserve(static_cast<size_t>(count));
    active_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        RefPtr<SnowParticle> p(new SnowParticle(engine_));
        // Each body is created here, so a later emission just has to move it.
        p->init(kBodySize, Point3D(), Point3D(), SnowParticle::kLitSnow);
        all_.push_back(p);
        free_.push_back(p.get());
    }
    rigidSprayEnabled = 1;
    return true;
}

void RigidSnowSpray::emitNow(float size, const Point3D& position, const Point3D& velocity, int kind)
{
    updateCounter_ = 0;
    if (!isEnabled())
        return;
    // Opens the limits for this one emission.
    --emissionsThisUpdate_;
    // A full counter passes the waiting test in emit(). The lowered count is raised again there,
    // so with 1 allowed and 1 used it goes 1, 0, 1 and the emission is not charged to the limit.
    updateCounter_ = updatesBetween_;
    emit(size, position, velocity, kind);
}

void RigidSnowSpray::emit(float size, const Point3D& position, const Point3D& velocity, int kind)
{
    // With updatesBetween_ at 3, an emission needs three update() calls since the counter was last
    // reset.
    if (updateCounter_ < updatesBetween_ || !isEnabled())
        return;
    // Reset before the limit is tested, so a request refused by the limit restarts the wait as
    // well.
    updateCounter_ = 0;
    if (emissionsThisUpdate_ >= emissionsAllowed_)
        return;
    ++emissionsThisUpdate_;
    SnowParticle* p = nullptr;
    if (!free_.empty()) {
        p = free_.back();
        free_.pop_back();
    } else if (!active_.empty()) {
        // The pool is used up: the oldest body is thrown again, wherever it lies.
        p = active_.front();
        active_.erase(active_.begin());
    }
    if (!p)
        return;
    p->emit(size, position, velocity, kind);
    // Appending keeps active_ in order of emission, so its front is the oldest body.
    active_.push_back(p);
}

void RigidSnowSpray::update()
{
    // Counts while disabled too, so the wait may already be over when the spray is turned on.
    ++updateCounter_;
    if (!isEnabled())
        return;
    emissionsThisUpdate_ = 0;
    for (SnowParticle* p : active_)
        p->update();
}

void RigidSnowSpray::render()
{
    if (!isEnabled())
        return;
    for (SnowParticle* p : active_)
        p->draw();
}
