/*
 * Gives the texture side for post effects: the width from effectScreenSize, else the viewport's,
 * rounded up to a power of two.
 */
#include "gfx/PostEffect.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/RenderTarget.h"

#include <GL/glew.h>

int postEffectTextureSize()
{
    int width = 0, height = 0;
    if (!effectScreenSize(width, height)) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        width = viewport[2];
    }
    return screenCopySize(width);
}
