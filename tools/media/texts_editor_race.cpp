// Texts of the race editor's lists (ids it shares with other tables live there: 1505, 1506, 1710,
// 1719, 1814, 1845, 2102).
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1720, u"Clear Highscores", u"Bestenliste löschen"}, // the highscore list's accept button
    {1721, u"Open Race", u"Rennen öffnen"},              // the race list's title when opening
    {1740, u"Select Race", u"Rennen wählen"},            // the menu's button that lists them; the list's first title
    {1760, u"Delete Race", u"Rennen löschen"},           // the race list's title when deleting
    {1761, u"Ok", u"Ok"},                                // the race list's first accept button
};
const mediagen::TextTable registration("editor_race", kTexts);

} // namespace
