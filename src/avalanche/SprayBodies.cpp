/*
 * Wraps the physics boxes behind the sprays, bombs and avalanche clouds. Shared helpers build a
 * box actor with its own material and release both again. One family of bodies joins the engine
 * itself, draws a textured sphere at its actor's pose and, as a snow particle, drags a powder
 * trail; the other is a plain body moved and read by the cloud code. Actors may be missing when no
 * scene exists, so position and velocity reads fall back to defaults.
 */
#include "avalanche/SprayBodies.h"

#include "avalanche/AvalancheSystemEntity.h"
#include "debug/Tweaker.h"
#include "gfx/Texture.h"
#include "particles/ParticleSystem.h"
#include "particles/SprayPowders.h"
#include "particles/SprayWorld.h"
#include "physic/HardwarePhysic.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicGroups.h"
#include "physic/PhysicMath.h"
#include "physic/runtime/NxPhysics.h"
#include "services/ResourceEngine.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdio>

using namespace nx;

namespace {

constexpr const char* kGrainTexture = "terrain/grain_small.png";
constexpr float kBodyFriction = 1.0f;
constexpr float kBodyRestitution = 0.1f;
constexpr float kBodyDensity = 1.0f;
constexpr float kBodyDamping = 0.1f;
constexpr int kSphereSlices = 4;
constexpr float kBombHalf = 0.05f;
// Half the box's side, equal to the radius of the drawn clouds, so sphere and box have the same
// extent.
constexpr float kCloudHalf = 0.3f;
constexpr float kCloudDensity = 1000.0f;
constexpr float kCloudFriction = 0.9f;

// The spray bodies' tweak values (group "spray"), registered once per run.
float spriteSizeFactor = 0.4f;
float spriteSizeAdder = 0.04f;

void registerSpraySpriteTweaks()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Tweaker::instance()->addTweakable("SPRITE_SIZE_FACTOR:", &spriteSizeFactor, -5.0f, 5.0f, 0.01f, "spray");
    Tweaker::instance()->addTweakable("SPRITE_SIZE_ADDER:", &spriteSizeAdder, 0.0f, 5.0f, 0.01f, "spray");
}

RefPtr<Texture> loadGrain()
{
    ResourceEngine* resources = ResourceEngine::instance();
    Texture* t = resources ? dynamic_cast<Texture*>(resources->getResourceWithArgs(kGrainTexture, 0, 1, std::string()))
                           : nullptr;
    return RefPtr<Texture>(t);
}

// A dynamic box actor of the model with its own material; its first shape in group (< 0: the
// default). The material index goes to material (−1 when none was made).
NxActor* createBox(PhysicModel& model, const Matrix4& pose, float half, float density, float friction,
                   float restitution, int group, int& material)
{
    // Set before the first return, so releaseBox() never sees a stale index after a failed build.
    material = -1;
    NxScene* scene = model.getScene();
    if (!scene)
        return nullptr;
    NxMaterialDesc m;
    m.dynamicFriction = friction;
    m.staticFriction = friction;
    m.restitution = restitution;
    NxBoxShapeDesc box;
    // If no material can be made, the shape keeps the descriptor's default index and material
    // stays -1.
    if (NxMaterial* made = scene->createMaterial(m)) {
        material = made->getMaterialIndex();
        box.materialIndex = made->getMaterialIndex();
    }
    // NxBoxShapeDesc takes half sides. A cloud with half 0.3 has a volume of 0.6 cubed = 0.216,
    // and at density 1000 a mass of 216; a bomb with half 0.05 and density 1 weighs 0.001.
    box.dimensions = NxVec3(half, half, half);
    NxBodyDesc body;
    NxActorDesc desc;
    // The descriptor points at body and box, which therefore have to live until CreateActor() has
    // returned.
    desc.body = &body;
    desc.density = density;
    desc.globalPose = glMatrixToNxMat34(pose);
    desc.shapes.push_back(&box);
    NxActor* actor = model.CreateActor(desc, 0, PHYSIC_OBJECT_PARTICLE);
    if (actor && group >= 0)
        actor->getShapes()[0]->setGroup(static_cast<NxCollisionGroup>(group));
    return actor;
}

void releaseBox(PhysicModel& model, NxActor*& actor, int& material)
{
    model.ReleaseActor(actor);
    actor = nullptr;
    // Index 0 is the scene's default material, which other shapes may use, so just indices above
    // it are released. The actor goes first because its shape refers to the material.
    if (material > 0 && model.getScene())
        model.getScene()->releaseMaterial(
            *model.getScene()->getMaterialFromIndex(static_cast<NxMaterialIndex>(material)));
    material = -1;
}

Matrix4 translation(const Point3D& p)
{
    Matrix4 m;
    m.m[12] = p.x;
    m.m[13] = p.y;
    m.m[14] = p.z;
    return m;
}

} // namespace

// ---- HWParticle ----------------------------------------------------------------------------------

HWParticle::HWParticle(PhysicEngine* engine)
    : PhysicModel(AvalancheSystemEntity::instance(), ""), engine_(engine),
      secondaryScene_(HardwarePhysic::exists() ? HardwarePhysic::instance()->getScene() : nullptr),
      texture_(loadGrain())
{
    (void)secondaryScene_;
}

HWParticle::~HWParticle()
{
    if (quadric_)
        gluDeleteQuadric(quadric_);
}

// Joins the engine once and builds the actor once; a later call with an actor present keeps its
// box and pose and changes the drawn radius, the stored pose and the velocity. To move an existing
// body, use reset().
void HWParticle::create(float size, const Point3D& position, const Point3D& velocity)
{
    // Joining comes before createBox(), which gives up when the model has no scene.
    if (engine_ && !joined_) {
        joined_ = true;
        engine_->AddModel(this);
    }
    radius_ = size;
    pose_ = translation(position);
    if (!actor_)
        actor_ = createBox(*this, pose_, size, kBodyDensity, kBodyFriction, kBodyRestitution, COLLISION_GROUP_SPRAY,
                           material_);
    if (!actor_) {
        logOutput(LOG_DEBUG, "can't create HW-Actor\n");
        return;
    }
    actor_->setLinearDamping(kBodyDamping);
    logOutput(LOG_DEBUG, "HW-Actor created\n");
    actor_->setLinearVelocity(toNx(velocity));
}

// Throws an existing body again without rebuilding it. The new size affects the drawn sphere; the
// collision box keeps the size it had in create().
void HWParticle::reset(float size, const Point3D& position, const Point3D& velocity)
{
    radius_ = size;
    pose_ = translation(position);
    if (!actor_)
        return;
    // Starts from the current pose and replaces the translation alone, so the body keeps the
    // rotation it had.
    NxMat34 pose = actor_->getGlobalPose();
    pose.t = toNx(position);
    actor_->setGlobalPose(pose);
    actor_->setLinearVelocity(toNx(velocity));
}

void HWParticle::remove()
{
    if (!joined_)
        return;
    // Cleared first, so a second remove() does nothing and create() may join the engine again.
    joined_ = false;
    // Keeps this model alive through the removal: the engine drops its reference there.
    RefPtr<HWParticle> self(this);
    engine_->RemoveModel(this);
}

void HWParticle::Destroy()
{
    releaseBox(*this, actor_, material_);
}

Point3D HWParticle::getPosition() const
{
    return actor_ ? toPoint3D(actor_->getGlobalPosition()) : Point3D();
}

Point3D HWParticle::getVelocity() const
{
    return actor_ ? toPoint3D(actor_->getLinearVelocity()) : Point3D();
}

// Draws a coarse sphere at the actor's pose, with the texture tinted by colour. The fourth
// component of colour is not used, since glColor3f() sets alpha to 1.
void HWParticle::render(const float colour[4])
{
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    if (texture_)
        texture_->Bind();
    // Both colour and alpha become texture times vertex colour, so white leaves the grain
    // unchanged and darker tints dim it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_PRIMARY_COLOR_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);
    glColor3f(colour[0], colour[1], colour[2]);
    if (!quadric_) {
        quadric_ = gluNewQuadric();
        gluQuadricNormals(quadric_, GLU_SMOOTH);
        // Without this gluSphere() sends no texture coordinates and the grain would not be mapped
        // over the sphere.
        gluQuadricTexture(quadric_, GL_TRUE);
    }
    glPushMatrix();
    if (actor_) {
        const Matrix4 pose = nxMat34ToGlMatrix(actor_->getGlobalPose());
        glMultMatrixf(pose.m);
    }
    gluSphere(quadric_, radius_, kSphereSlices, kSphereSlices);
    glPopMatrix();
}

// ---- SnowParticle --------------------------------------------------------------------------------

SnowParticle::SnowParticle(PhysicEngine* engine)
    : HWParticle(engine), powder_(std::make_unique<CBombPowder>()),
      trail_(std::make_unique<ParticleSystem>(kTrailFlakes, ParticleSystem::Quads))
{
    trail_->setUpdater(powder_.get());
    registerSpraySpriteTweaks();
}

SnowParticle::~SnowParticle()
{
    // The system goes before its updater.
    trail_.reset();
    powder_.reset();
}

void SnowParticle::init(float size, const Point3D& position, const Point3D& velocity, int kind)
{
    create(size, position, velocity);
    // Set here and left alone by emit(), so the trail's width follows the size given at init() and
    // not that of each throw.
    trailSize_ = size;
    kind_ = kind;
    // current_ indexes colours_, so a kind outside the range is kept in kind_ but leaves the
    // former colour in use.
    if (kind >= kLitSnow && kind <= kBlue)
        current_ = kind;
}

void SnowParticle::emit(float size, const Point3D& position, const Point3D& velocity, int kind)
{
    reset(size, position, velocity);
    kind_ = kind;
    if (kind == kLitSnow) {
        // The ground light is sampled once, where the body is thrown, and that tint stays for the
        // whole flight, even if the body moves into shade.
        const Point3D lit = sprayWorld().groundLightColour(position.x, position.z);
        colours_[kLitSnow][0] = lit.x;
        colours_[kLitSnow][1] = lit.y;
        colours_[kLitSnow][2] = lit.z;
    }
    if (kind >= kLitSnow && kind <= kBlue)
        current_ = kind;
}

void SnowParticle::update()
{
    const Point3D velocity = getVelocity();
    // At speed 5 with a trail size of 0.1 the flakes get 5 * 0.1 * 0.4 + 0.04 = 0.24 with the
    // default tweaks; a body at rest still gives 0.04.
    const float size = sprayLength(velocity) * trailSize_ * spriteSizeFactor + spriteSizeAdder;
    powder_->SetEmitter(getPosition(), velocity, size, colours_[current_]);
    trail_->update();
}

void SnowParticle::draw()
{
    render(colours_[current_]);
    trail_->render();
}

// ---- ParticlePhysic ------------------------------------------------------------------------------

ParticlePhysic::ParticlePhysic(AbstractEntity* owner) : PhysicModel(owner, "ParticlePhysic") {}

void ParticlePhysic::Destroy()
{
    releaseBox(*this, actor_, material_);
}

// Builds at pose_, so a setPose() made before Init() decides where the body appears.
void ParticlePhysic::buildBox(float half, float density, float friction, float restitution, int group)
{
    actor_ = createBox(*this, pose_, half, density, friction, restitution, group, material_);
}

Point3D ParticlePhysic::getPosition() const
{
    return actor_ ? toPoint3D(actor_->getGlobalPosition()) : Point3D();
}

Point3D ParticlePhysic::getVelocity() const
{
    return actor_ ? toPoint3D(actor_->getLinearVelocity()) : Point3D();
}

void ParticlePhysic::setVelocity(const Point3D& v)
{
    if (actor_)
        actor_->setLinearVelocity(toNx(v));
}

void ParticlePhysic::addForce(const Point3D& f)
{
    if (actor_)
        actor_->addForce(toNx(f), NX_FORCE);
}

void ParticlePhysic::setPose(const Matrix4& pose)
{
    // Stored even without an actor, which makes the call valid both before and after the box is
    // built.
    pose_ = pose;
    if (actor_)
        actor_->setGlobalPose(glMatrixToNxMat34(pose));
}

Matrix4 ParticlePhysic::getPose() const
{
    // Without an actor this is a default matrix, not the pose stored by setPose().
    return actor_ ? nxMat34ToGlMatrix(actor_->getGlobalPose()) : Matrix4();
}

void BombParticlePhysic::Init()
{
    buildBox(kBombHalf, kBodyDensity, kBodyFriction, kBodyRestitution, COLLISION_GROUP_SPRAY);
}

void AvalancheParticlePhysic::Init()
{
    logOutput(LOG_DEBUG, "////////////////////////////////////\n");
    logOutput(LOG_DEBUG, "//AvalancheParticlePhysic::Init\n");
    // Heavy and without bounce. The group of -1 leaves the shape in its default collision group,
    // unlike the bombs, which go into the spray group.
    buildBox(kCloudHalf, kCloudDensity, kCloudFriction, 0.0f, -1);
}
