#include "GameMountain.h"

void setGameMountain(TerrainStruct& terrain)
{
    // Chosen by measuring the generated field (qb_terrain_preview --survey): two octaves and a
    // ridge offset of 1.6 keep the ridges' flanks smooth enough that the ways down drain to the
    // valleys instead of ending in hollows (offset 1 with five octaves left a closed hollow every
    // few hundred metres and a quarter of the area steeper than 45 degrees); a horizontal scale of
    // 0.6 makes a few broad ridges rather than a dozen small ones; the fade over 2.6 units gives
    // the massif about 1300 m of relief, 70 % of its area between 10 and 40 degrees.
    FractalStruct& f = terrain.fractal;
    f.fractype = 0;
    f.H = 0.9;
    f.lacunarity = 2.218;
    f.octaves = 2.0;
    f.offset = 1.6;
    f.threshold = 2.0;
    f.gain = 2.0;
    f.fractal_scale = 1.0;
    f.terrain_scale = 0.6f;
    f.height_scale = 1.0f;
    f.offset_x = 0.0f;
    f.offset_y = 0.0f;
    f.offset_z = 0.0f;
    f.heightfield_fade_start = 0.6f;
    f.heightfield_fade_end = 2.6f;
    // -1 switches the raised rim off: the massif falls to open valleys on every side.
    f.heightfield_raise_start = -1.0f;
    f.heightfield_raise_end = -1.0f;
    f.heightfield_raise_factor = 1.0f;
    DetailNoiseStruct n;
    n.posx = 2048.0f;
    n.posy = 2048.0f;
    n.octaves = 15.0f;
    n.amplitude = 3.0f;
    n.persistance = 0.1f;
    n.basefrequ = 0.1f;
    n.bottom_radius = 4096.0f;
    n.scale = 1.0f;
    terrain.addDetailNoise(n);
}
