#pragma once
// The GL context and the image library the drop tools' decals load through (the game's graphics
// engine starts the image library when it opens its window; these tests only open the test's).

#include "support/GLContext.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

namespace editortest {

inline bool ensureGLAndImages()
{
    if (!qbtest::ensureGLContext().ok)
        return false;
    static bool once = false;
    if (!once) {
        once = true;
        ilInit();
        iluInit();
        ilutRenderer(ILUT_OPENGL);
    }
    return true;
}

} // namespace editortest
