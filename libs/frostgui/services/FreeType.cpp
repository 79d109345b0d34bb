/*
 * Keeps one FreeType library handle alive while it has users; each successful acquire needs one
 * release.
 */
#include "frostgui/services/FreeType.h"

#include "frostgui/core/Exception.h"

namespace Frost {
namespace Font {
namespace FreeType {

namespace {
FT_Library theLibrary = nullptr;
int users = 0;
} // namespace

void acquire()
{
    if (users == 0) {
        if (FT_Init_FreeType(&theLibrary) != 0)
            FROST_FAIL("Failed to initialize freetype library.");
    }
    // Counted only once initialisation has succeeded, so a failed acquire needs no release.
    ++users;
}

void release()
{
    if (users <= 0)
        return;
    --users;
    if (users == 0) {
        const FT_Error error = FT_Done_FreeType(theLibrary);
        // Cleared before the error check, so the handle is null even when shutdown fails.
        theLibrary = nullptr;
        if (error != 0)
            FROST_FAIL("Could not terminate the FreeType library.");
    }
}

FT_Library library()
{
    return theLibrary;
}

int userCount()
{
    return users;
}

} // namespace FreeType
} // namespace Font
} // namespace Frost
