// Texts of the input settings screen: the caption a key button shows while it waits for a key.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1163, u"press a key", u"Taste drücken"},
};
const mediagen::TextTable registration("inputsettings", kTexts);

} // namespace
