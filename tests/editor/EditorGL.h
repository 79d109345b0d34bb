#pragma once
// The GL context and the image library the drop tools' decals load through (the game's graphics
// engine starts the image library when it opens its window; these tests only open the test's).

#include "support/GLContext.h"

namespace editortest {

inline bool ensureGLAndImages()
{
    if (!qbtest::ensureGLContext().ok)
        return false;
    qbtest::ensureImageLibrary();
    return true;
}

} // namespace editortest
