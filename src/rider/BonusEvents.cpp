#include "rider/BonusEvents.h"

#include "sound/SoundFX.h"
#include "sound/SoundFXFactory.h"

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

// The letters, rewards and sound of the carving bonus live with the bonus-event rules.
void RudidirBonusEvent::update() {}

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
    event_->setText(RudidirBonusEvent::kWord);
}

void BonusEvents::update()
{
    if (current_)
        current_->update();
}
