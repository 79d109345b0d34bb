#pragma once
// What drives the effects' play(): plain snapshots that the owning entity fills once per update.
// - Rider effects and "SoundFXRudidir": RiderSoundState, filled by the rider from its game-play
//   parameters.
// - "SoundFXHeli", "SoundFXHeliReleaseSignal": HeliSoundState, the helicopter's status record.
// - "SoundFXAlienJingle", "SoundFXTotem": EntitySoundState.
// - "SoundFXWind" reads the camera and ignores its argument.

#include "utils/Math3D.h"

#include <cstdint>

namespace snd {

struct RiderSoundState {
    Point3D position;          // the rider's position
    float speed = 0;           // normalized speed: km/h / 140, at most 1
    int airTime = 0;           // ms in the air so far, 0 on the ground
    int groundTime = 0;        // ms on the ground so far, 0 in the air
    float height = 0;          // height above the terrain, 0 on the ground
    bool landed = false;       // landed in this update
    uint8_t restartSignal = 0; // 1 asks for the speed-critical call; the effect clears it to 0
                               // (the rider copies it back into its parameters)
    float drift = 0;           // signed drift value of the physics parameters
    int surface = 0;           // under the rider: 0 snow, 1 rock, 2 ice
    float surfaceShare = 0;    // share 0..1 of that kind among the neighbouring terrain vertices
    float brake = 0;           // ride-control brake ramp
    float driftControl = 0;    // ride-control drift ramp
    float lateral = 0;         // left-right control input, -1..1
    int bailing = 0;           // non-zero while the rider bails
    float impactLevel = 0;     // accumulated impact / limit, 0..1
    bool gameOver = false;     // the impact limit was exceeded
    int flipLevel = 0, grabLevel = 0, spinLevel = 0;
    int displayedScore = 0;  // the score shown while it counts up
    int score = 0;           // the total it counts towards
    int speedBonusCount = 0; // grows by one per speed bonus
    int bonusTextLength = 0; // letters of the current bonus event's text revealed so far
    float rocketBag = 0;     // rocket-bag thrust (nothing sets it yet)
};

struct HeliSoundState {
    int variant = 0;  // helicopter model 0, 1 or 2
    int released = 0; // non-zero once the rider is released
    Point3D position;
};

struct EntitySoundState {
    int state = 0;
    Point3D position;
};

} // namespace snd
