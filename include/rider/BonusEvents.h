#pragma once
// Bonus events: rewards earned step by step during a run, each step revealing one more letter of
// the event's word. The one event is the carving bonus (RudidirBonusEvent). The bonus-event part
// of the rider's gameplay parameters holds it, starts it and runs it once per tick.

#include "utils/Referenced.h"

#include <string>

class RiderGamePlayParams;
namespace snd {
class SoundFX;
}

class AbstractBonusEvent {
  public:
    virtual ~AbstractBonusEvent() = default;
    void init(RiderGamePlayParams* owner);
    void setText(const std::string& text) { text_ = text; }
    // One more letter, up to the whole word.
    void revealNext();
    std::string getVisibleText() const { return text_.substr(0, revealed_); }
    unsigned getRevealed() const { return revealed_; }
    int getCooldown() const { return cooldown_; }
    virtual void update() {}

  protected:
    RiderGamePlayParams* owner_ = nullptr;
    int cooldown_ = -1; // -1 ready for the next letter
    unsigned revealed_ = 0;
    std::string text_;
};

class RudidirBonusEvent : public AbstractBonusEvent {
  public:
    static constexpr const char* kWord = "Rudidir";
    // Creates and initialises its sound ("SoundFXRudidir").
    RudidirBonusEvent();
    ~RudidirBonusEvent() override;
    void update() override;

  private:
    int messageTimer_ = -1;
    RefPtr<snd::SoundFX> sound_;
};

class BonusEvents {
  public:
    BonusEvents();
    ~BonusEvents();
    BonusEvents(const BonusEvents&) = delete;
    BonusEvents& operator=(const BonusEvents&) = delete;

    // Not started: the event reset with its word.
    void init(RiderGamePlayParams* owner);
    // Starts the event when the carving is strong enough, then runs it.
    void update();
    AbstractBonusEvent* getCurrent() const { return current_; }
    RudidirBonusEvent* getEvent() const { return event_; }

  private:
    RudidirBonusEvent* event_ = nullptr;
    AbstractBonusEvent* current_ = nullptr;
    RiderGamePlayParams* owner_ = nullptr;
};
