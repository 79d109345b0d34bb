#pragma once
// The sky-box cube map that ice, metal and the character models reflect, built from the six
// pictures "skybox/CloudyHills_{posx,negx,posy,negy,posz,negz}.png" of the media tree. A face that
// cannot be read, or whose size differs from the others, is logged and replaced by a plain sky
// face of the right size, so the cube map is always complete and never shows another face's
// picture. Needs a current GL context and DevIL.

#include "gfx/CubeMap.h"

#include <string>

// mediaDir: the folder holding "skybox/"; empty: the resource engine's media path, else the
// hub's media directory, else "../Media/". The cube map is left unbound, wrapping clamped to
// the edges; filters are the caller's.
CubeMap* loadSkyBoxCubeMap(const std::string& mediaDir = "");
