#pragma once
// The game's own mountain, the terrain set the media generator writes for the shipped world
// "test7" (and the one the course seeds are laid on): one massif of about 1300 m over its
// valleys, its ridged contour faded out towards the edges without a rim, and one broad detail
// noise centred on the field.

#include "data/TerrainStruct.h"

// Sets the fractal record and appends the noise; name, identifier, filter and erosion stay as
// they are.
void setGameMountain(TerrainStruct& terrain);
