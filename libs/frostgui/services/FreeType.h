#pragma once
// The process-wide FreeType library handle, shared by all type faces and counted by users:
// the first acquire initialises the library, the last release shuts it down.

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Frost {
namespace Font {
namespace FreeType {

// Throws StandardException when the library cannot be initialised.
void acquire();
// Throws StandardException when the library cannot be shut down.
void release();
FT_Library library();
int userCount();

} // namespace FreeType
} // namespace Font
} // namespace Frost
