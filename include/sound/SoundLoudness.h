#pragma once
// The rider effects' loudness values (tweakable group "riderSFX"). They live in static storage
// for the whole run: every instance of a class reads the same values, and the tweakable registry
// is handed pointers that never dangle, however often the rider re-creates its effects. A group
// is registered the first time an instance of its class is loaded (registerLoudness); later
// loads register nothing again.

namespace snd {

struct LoudnessValue {
    const char* name;
    float value;
    float min, max, step;
};

struct LoudnessGroup {
    LoudnessValue values[4];
    int count;
    bool registered;
    float get(int i) const { return values[i].value; }
};

namespace loudness {
extern LoudnessGroup driftSnow;      // driftsnow_VOL_drift 0.6, driftsnow_VOL_speed 0.5
extern LoudnessGroup driftSnowLeft;  // its own driftsnow_VOL_drift, driftsnow_VOL_speed
extern LoudnessGroup driftSnowRight; // driftsnow_VOL_driftright, driftsnow_VOL_speedright
extern LoudnessGroup edge;           // edge_VOL_speed 9, edge_VOL_edge 1, edge_VOL_drift 1, edge_VOL_master 1
extern LoudnessGroup airstream;      // airstream_VOL_base twice: base 0 and gain 0.3
extern LoudnessGroup brake;          // brake_VOL_base twice: base 0.7 and gain 0.3
extern LoudnessGroup jump;           // jump_VOL_base 0, jump_VOL_dyn 0.4
extern LoudnessGroup landing;        // landing_VOL_base 0, landing_VOL_dyn 1
extern LoudnessGroup vorspann;       // vorspann_VOL_base 0, vorspann_VOL_dyn 0.3
} // namespace loudness

constexpr const char* kLoudnessGroupName = "riderSFX";

// Registers the group's values with the tweakable registry (Tweaker), once.
void registerLoudness(LoudnessGroup& group);

} // namespace snd
