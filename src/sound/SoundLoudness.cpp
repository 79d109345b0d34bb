/*
 * Holds the loudness settings of the effects and offers them to the Tweaker under one group name.
 * Effects register their group in load, and several read it by index in play, so a changed value
 * takes effect without loading again.
 */
#include "sound/SoundLoudness.h"

#include "debug/Tweaker.h"

namespace snd {
namespace loudness {

LoudnessGroup driftSnow{
    {{"driftsnow_VOL_drift", 0.6f, 0, 1, 0.1f}, {"driftsnow_VOL_speed", 0.5f, 0, 1, 0.1f}}, 2, false};
LoudnessGroup driftSnowLeft{
    {{"driftsnow_VOL_drift", 0.6f, 0, 1, 0.1f}, {"driftsnow_VOL_speed", 0.5f, 0, 1, 0.1f}}, 2, false};
LoudnessGroup driftSnowRight{
    {{"driftsnow_VOL_driftright", 0.6f, 0, 1, 0.1f}, {"driftsnow_VOL_speedright", 0.5f, 0, 1, 0.1f}}, 2, false};
// The positions matter: SoundFXEdge::play reads 0 to 2 as the gains for speed, control and drift,
// and 3 as the overall level. The 4 must match the number of entries, since registration loops up
// to it.
LoudnessGroup edge{{{"edge_VOL_speed", 9, 0, 100, 1},
                    {"edge_VOL_edge", 1, 0, 100, 1},
                    {"edge_VOL_drift", 1, 0, 100, 1},
                    {"edge_VOL_master", 1, 0, 1, 0.1f}},
                   4,
                   false};
LoudnessGroup airstream{{{"airstream_VOL_base", 0, 0, 1, 0.1f}, {"airstream_VOL_base", 0.3f, 0, 1, 0.1f}}, 2, false};
LoudnessGroup brake{{{"brake_VOL_base", 0.7f, 0, 1, 0.1f}, {"brake_VOL_base", 0.3f, 0, 1, 0.1f}}, 2, false};
LoudnessGroup jump{{{"jump_VOL_base", 0, 0, 1, 0.1f}, {"jump_VOL_dyn", 0.4f, 0, 1, 0.1f}}, 2, false};
LoudnessGroup landing{{{"landing_VOL_base", 0, 0, 1, 0.1f}, {"landing_VOL_dyn", 1, 0, 1, 0.1f}}, 2, false};
LoudnessGroup vorspann{{{"vorspann_VOL_base", 0, 0, 1, 0.1f}, {"vorspann_VOL_dyn", 0.3f, 0, 1, 0.1f}}, 2, false};

} // namespace loudness

void registerLoudness(LoudnessGroup& group)
{
    // A group is shared by the instances of its effect, so a second load must not add the same
    // values again.
    if (group.registered)
        return;
    group.registered = true;
    for (int i = 0; i < group.count; ++i) {
        LoudnessValue& v = group.values[i];
        Tweaker::instance()->addTweakable(v.name, &v.value, v.min, v.max, v.step, kLoudnessGroupName);
    }
}

} // namespace snd
