#pragma once
// What the snow spray asks of the body it follows beyond its contacts: whether it is bailing (then
// bodies of snow fly on every contact) and whether it landed this tick (a burst). The rider's
// gameplay parameters answer; a target without them sprays from its board edge only.

class SprayEvents {
  public:
    virtual ~SprayEvents() = default;
    virtual bool sprayBailing() const = 0;
    virtual bool sprayLanded() const = 0;
};
