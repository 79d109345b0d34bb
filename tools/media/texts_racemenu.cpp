// Texts of the course menus: the renaming dialog and the highscore list, in English and German.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1710, u"Rename Course", u"Umbenennen"},                                   // the name dialog's caption
    {1845, u"Close", u"Schließen"},                                            // puts a list away
    {2426, u"Highscores for Challenge:", u"Bestenliste der Herausforderung:"}, // the list's title
    {2427, u"Last Update: ", u"Letzte Aktualisierung: "},                      // before each date line
};

const mediagen::TextTable registration("racemenu", kTexts);

} // namespace
