#pragma once
// Tuning values that engines, entities, cameras and effects expose to an on-screen editor. A
// registration keeps only the variable's address (readers see an edit at once), under a name in
// a named group. The panel shows one group; the arrow keys step the selected value within its
// bounds; End writes every group to tweaker_<group>.txt.
//
// Owners that can die before the end of the run register through a TweakableOwner member, whose
// destructor removes their registrations: the panel and the files never read freed memory.

#include "utils/Referenced.h"

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

class TweakableBase : public Referenced {
  public:
    explicit TweakableBase(std::string name, const void* owner) : name_(std::move(name)), owner_(owner) {}
    std::string getName() const { return name_; }
    const void* owner() const { return owner_; }
    virtual void increase() = 0;
    virtual void decrease() = 0;
    virtual void valueText(std::string& out) const = 0;

  private:
    std::string name_;
    const void* owner_;
};

template <class T> class Tweakable : public TweakableBase {
  public:
    Tweakable(const std::string& name, T* value, T min, T max, T step, const void* owner)
        : TweakableBase(name, owner), step_(step), min_(min), max_(max), value_(value)
    {
    }
    void increase() override
    {
        *value_ = static_cast<T>(*value_ + step_);
        if (*value_ > max_)
            *value_ = max_;
    }
    void decrease() override
    {
        *value_ = static_cast<T>(*value_ - step_);
        if (*value_ < min_)
            *value_ = min_;
    }
    void valueText(std::string& out) const override
    {
        std::ostringstream s;
        s << *value_;
        out = s.str();
    }

  private:
    T step_, min_, max_;
    T* value_;
};

// Draws text at (x, y) (y grows downwards) and measures it; the panel is given these by whoever
// owns a font (the GUI toolkit's text renderer).
struct PanelText {
    std::function<void(float x, float y, const std::string& text)> draw;
    std::function<float(const std::string& text)> width;
};

class Tweaker {
  public:
    using Group = std::vector<RefPtr<TweakableBase>>;

    static Tweaker* instance();

    template <class T>
    void addTweakable(const std::string& name, T* variable, const T& min, const T& max, const T& step,
                      const std::string& group, const void* owner = nullptr)
    {
        groups_[group].push_back(RefPtr<TweakableBase>(new Tweakable<T>(name, variable, min, max, step, owner)));
    }
    // Removes every registration of the owner (an owner that is being destroyed).
    void removeOwner(const void* owner);

    // The selected value of the shown group; null when the group is empty.
    TweakableBase* getSelected();
    // Acts on key releases while visible; returns true when the event was consumed (the caller
    // then sets its type to none). Keys are SDL 1.2 key symbols.
    bool processKeyRelease(int key);
    // The panel toggle (F11), allowed while hidden.
    static constexpr int kToggleKey = 292;

    void render(int screenWidth, int screenHeight, int x, int y, int width, int bottom);
    void saveGroups();

    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    void setText(PanelText text) { text_ = std::move(text); }
    int currentGroupIndex() const { return currentGroupIndex_; }
    int selectedIndex() const { return selectedIndex_; }
    const std::map<std::string, Group>& groups() const { return groups_; }

    // Tests start from an empty registry.
    void resetForTest();

  private:
    Tweaker();
    Group* currentGroup();
    const std::string& currentGroupName();
    void clampSelection();

    bool visible_ = false;
    int panelWidth_ = 0;
    int panelX_ = 0, panelY_ = 0;
    std::map<std::string, Group> groups_;
    int currentGroupIndex_ = 0;
    int selectedIndex_ = 0;
    PanelText text_;
};

// An owner's handle: registrations made through it are removed when it is destroyed.
class TweakableOwner {
  public:
    TweakableOwner() = default;
    TweakableOwner(const TweakableOwner&) = delete;
    TweakableOwner& operator=(const TweakableOwner&) = delete;
    ~TweakableOwner() { Tweaker::instance()->removeOwner(this); }

    template <class T>
    void add(const std::string& name, T* variable, const T& min, const T& max, const T& step, const std::string& group)
    {
        Tweaker::instance()->addTweakable(name, variable, min, max, step, group, this);
    }
};
