#pragma once
// Base of the rider's and the helicopter's gameplay parameter sets; entities own theirs.
class AbstractGamePlayParams {
  public:
    virtual ~AbstractGamePlayParams() = default;
};
