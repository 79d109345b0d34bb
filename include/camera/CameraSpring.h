#pragma once
// The cameras' damped spring: moves point towards target with a velocity, so that about 90 % of
// the way is covered after time_90 seconds (at rate 1.75). One step per tick of dt milliseconds:
// e := dt / 1000 x rate / time_90; e >= 1 lands on the target and stops; otherwise
// a := (target - point) - 2 velocity, point += e velocity (the old one), velocity += e a.

#include "utils/Math3D.h"

void springStep(Point3D& point, const Point3D& target, Point3D& velocity, float time90, float rate, int dt);
