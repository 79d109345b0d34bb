// Texts of the course menus: the renaming dialog and the highscore list, in English and German.
// The renaming dialog's first caption, 1710, is the editor menu's "New Race" (texts_editor_windows):
// the dialog shows "Rename Course <name>" whenever it opens.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1845, u"Close", u"Schließen"},                                            // puts a list away
    {2426, u"Highscores for Challenge:", u"Bestenliste der Herausforderung:"}, // the list's title
    {2427, u"Last Update: ", u"Letzte Aktualisierung: "},                      // before each date line
};

const mediagen::TextTable registration("racemenu", kTexts);

} // namespace
