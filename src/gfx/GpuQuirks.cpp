/*
 * Records renderer facts in globals; detectGpuQuirks needs a current OpenGL context.
 */
#include "gfx/GpuQuirks.h"

#include <GL/glew.h>

#include <cctype>
#include <cstddef>

bool isMobilityRadeon9000 = false;
int maxTextureUnits = 0;

bool isMobilityRadeon9000Renderer(const char* renderer)
{
    static const char kName[] = "MOBILITY RADEON 9000";
    if (!renderer)
        return false;
    // Compares a prefix, ignoring case, so trailing text is accepted. A shorter name mismatches at
    // its terminator, which ends the loop before reading past it.
    for (size_t i = 0; i + 1 < sizeof(kName); ++i) {
        if (std::toupper(static_cast<unsigned char>(renderer[i])) != kName[i])
            return false;
    }
    return true;
}

void detectGpuQuirks()
{
    isMobilityRadeon9000 = isMobilityRadeon9000Renderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    maxTextureUnits = units;
}
