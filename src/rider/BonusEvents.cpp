/*
 * Runs a bonus in which strong carving reveals a word letter by letter, with points and a forward
 * push for the later letters. BonusEvents waits until no letter is visible and carving is strong
 * enough, resets the event, shows the first letter and from then on updates it. RudidirBonusEvent
 * then compares the owner's carving strength with a rising threshold, pays the rewards and feeds
 * its sound.
 */
#include "rider/BonusEvents.h"

#include "RiderTick.h"

#include "physic/BoardPhysicModel.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "sound/SoundFX.h"
#include "sound/SoundFXFactory.h"
#include "sound/SoundInputs.h"

namespace {

// Carving strength a letter needs, by the letters shown so far (1..6).
constexpr float kLetterStrength[] = {0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f};
constexpr unsigned kLetterChecks = sizeof(kLetterStrength) / sizeof(kLetterStrength[0]);
constexpr float kStartStrength = 0.3f;
constexpr int kLetterCooldown = 1500;
constexpr int kLetterPoints = 300;
constexpr int kCompletionPoints = 1000;
constexpr float kLetterPush = 0.5f;
constexpr float kCompletionPush = 1.5f;

float carvingStrength(RiderGamePlayParams* owner)
{
    // Without an owner the strength is 0, which passes no threshold.
    return owner ? owner->edgeTracker().carvingStrength : 0.0f;
}

// Points always; the push only when the owner's rider and its board are there.
void reward(RiderGamePlayParams* owner, int points, float push)
{
    if (!owner)
        return;
    RiderServices& s = riderServices();
    AbstractEntity* e = s.findEntity ? s.findEntity(owner->getEntityName()) : nullptr;
    // The cast of a null entity is null too, so an unknown name and an entity of another type both
    // skip just the push.
    auto* rider = dynamic_cast<RiderEntity*>(e);
    if (rider && rider->getBoardModel())
        rider->getBoardModel()->AddForwardForce(push);
    owner->score().addScore(points);
}

} // namespace

void AbstractBonusEvent::init(RiderGamePlayParams* owner)
{
    owner_ = owner;
    revealed_ = 0;
    text_.clear();
    cooldown_ = -1;
}

void AbstractBonusEvent::revealNext()
{
    if (revealed_ < text_.size())
        ++revealed_;
}

RudidirBonusEvent::RudidirBonusEvent() : sound_(CreateEffect("SoundFXRudidir"))
{
    if (sound_)
        sound_->load();
}

RudidirBonusEvent::~RudidirBonusEvent() = default;

void RudidirBonusEvent::update()
{
    const float strength = carvingStrength(owner_);
    for (unsigned n = 1; n <= kLetterChecks; ++n) {
        // At most one letter appears per update: revealing one sets the cooldown, which blocks the
        // following passes. With one letter shown, a strength of 0.15 passes 0.1 and reveals the
        // second; the third then needs more than 0.2.
        if (revealed_ != n || cooldown_ != -1 || !(strength > kLetterStrength[n - 1]))
            continue;
        revealNext();
        reward(owner_, kLetterPoints, kLetterPush);
        // The last check pays both rewards, 300 and then 1000 points.
        if (n == kLetterChecks)
            reward(owner_, kCompletionPoints, kCompletionPush);
        cooldown_ = kLetterCooldown;
    }
    const int dt = rider::tickLength();
    if (cooldown_ > 0) {
        cooldown_ -= dt;
        if (cooldown_ < 0)
            cooldown_ = -1;
    }
    if (messageTimer_ > 0) {
        messageTimer_ -= dt;
        if (messageTimer_ < 0) {
            messageTimer_ = -1;
            rider::hud().hideInfo2Liner();
        }
    }
    // The sound gets the owner's fresh state on each update, not only when a letter appears.
    if (sound_ && owner_) {
        snd::RiderSoundState state;
        owner_->fillSoundState(state);
        sound_->play(&state);
    }
}

BonusEvents::BonusEvents() : event_(new RudidirBonusEvent) {}

BonusEvents::~BonusEvents()
{
    delete event_;
}

void BonusEvents::init(RiderGamePlayParams* owner)
{
    owner_ = owner;
    current_ = nullptr;
    event_->init(owner);
    // The text is set after the event's init, which clears it.
    event_->setText(RudidirBonusEvent::kWord);
}

void BonusEvents::update()
{
    if (event_->getVisibleText().empty() && carvingStrength(owner_) > kStartStrength) {
        // init also clears current_, so it must run before the assignment below. The first letter
        // earns no points, but it brings the count to 1, where the event's checks begin.
        init(owner_);
        current_ = event_;
        event_->revealNext();
    }
    if (current_)
        current_->update();
}
