// Texts of the game's own widgets and dialogs.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {9, u"Enter Name", u"Name eingeben"}, // the name dialogs' title
    {1412, u"Ok", u"Ok"},                 // confirm buttons (also the message boxes' button)
    {1413, u"Cancel", u"Abbrechen"},      // cancel buttons
};
const mediagen::TextTable registration("widgets", kTexts);

} // namespace
