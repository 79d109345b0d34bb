#pragma once
// Cameras without behaviour of their own: the manager writes CamTransition's matrix while it blends
// two cameras, and CamWaypoint is never moved.

#include "camera/AbstractCamera.h"

class CamTransition : public CamBlind {
  public:
    using CamBlind::CamBlind;
};

class CamWaypoint : public CamBlind {
  public:
    using CamBlind::CamBlind;
};
