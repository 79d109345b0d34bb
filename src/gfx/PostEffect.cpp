#include "gfx/PostEffect.h"

#include "gfx/GraphicsEngine.h"
#include "gfx/RenderTarget.h"

#include <GL/glew.h>

int postEffectTextureSize()
{
    int width = 0, height = 0;
    if (GraphicsEngine* graphics = GraphicsEngine::game()) {
        graphics->getScreenSize(width, height);
    } else {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        width = viewport[2];
    }
    return screenCopySize(width);
}
