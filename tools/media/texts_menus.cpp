// Texts of the base-camp menus (the pause's settings), in English and German.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1130, u"Audio", u"Audio"},                                 // opens the pause's audio window
    {1131, u"Music Volume", u"Musiklautstärke"},                // the music slider's label
    {1132, u"Effects Volume", u"Effektlautstärke"},             // the effects slider's label
    {1160, u"Input", u"Steuerung"},                             // opens the input settings
    {2101, u"Reset", u"Zurücksetzen"},                          // the audio window's default volumes
    {2110, u"Main Menu", u"Hauptmenü"},                         // leaves the run for the camp
    {2111, u"Change Audio Settings", u"Lautstärke einstellen"}, // the audio window's title
    // The new-player window's two lines after a refused name: which names it takes.
    {2971, u"Use A-Z, a-z, 0-9, space, . - @ or underscore", u"Nur A-Z, a-z, 0-9, Leerzeichen, . - @, Unterstrich"},
    {2972, u"2 to 12 characters, no dot first, no two dots", u"2 bis 12 Zeichen, kein Punkt vorn, nie zwei Punkte"},
};

const mediagen::TextTable registration("menus", kTexts);

} // namespace
