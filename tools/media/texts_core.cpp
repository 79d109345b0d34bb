// Texts of the engine core.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    // Whether the language uses metric units: exactly "true", or anything else for miles and feet.
    {0, u"true", u"true"},
};
const mediagen::TextTable registration("core", kTexts);

} // namespace
