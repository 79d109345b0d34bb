// Texts of the rider configurator, its tool bar and the outfit editor's dialogs, in English
// and German.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1, u"Quelby Rider", u"Quelby Rider"},           // the tool bar's title
    {1506, u"Select", u"Auswählen"},                 // the rider list's accept button
    {1719, u"Configurations", u"Konfigurationen"},   // the spare list's title
    {2803, u"Show Statistics", u"Statistik zeigen"}, // the tool bar's progress button
    {2804, u"Rider Config", u"Fahrer-Einstellung"},  // the tool bar's caption
    {2805, u"New Rider", u"Neuer Fahrer"},           // asks for a new rider's name
    {2806, u"Reset", u"Zurücksetzen"},               // dresses the rider anew
    {2807, u"Select Rider", u"Fahrer wählen"},       // lists the saved riders
    {2809, u"Rider: NoBody", u"Fahrer: Niemand"},    // before a rider is shown
    {2810, u"Statistics:", u"Statistik:"},           // the first statistics row
    {2811, u"Level:", u"Stufe:"},                    // the second statistics row
    {2812, u"-", u"-"},                              // a spin box before its item
    {2813, u"Category:", u"Kategorie:"},             // rider or alien
    {2814, u"Headgears:", u"Kopfbedeckungen:"},
    {2815, u"Jackets:", u"Jacken:"},
    {2816, u"Skirts:", u"Röcke:"},
    {2817, u"Pants:", u"Hosen:"},
    {2818, u"Backbags:", u"Rucksäcke:"},
    {2819, u"Bindings:", u"Bindungen:"},
    {2820, u"Boards:", u"Bretter:"},
    {2821, u"Fun Assets:", u"Spaßartikel:"},
    {2822, u"Glasses:", u"Brillen:"},
    {2823, u"Glass Retainers:", u"Brillenhalter:"},
    {2824, u"Boots & Gloves:", u"Schuhe & Handschuhe:"},
    {2825, u"Rider: ", u"Fahrer: "},                          // followed by the rider's name
    {2829, u"Select Configuration", u"Konfiguration wählen"}, // the rider list's title
    {2830, u"Rider Configurator", u"Fahrer einrichten"},      // the configurator's title
    {2831, u"Delete Rider", u"Fahrer löschen"},
    {2832, u"Rider Progress", u"Fortschritt"},
    {2833, u"Impact Protection:", u"Aufprallschutz:"}, // the statistics rows of a board
    {2834, u"Board Handling:", u"Brettkontrolle:"},
    {2835, u"Board Speed:", u"Brett-Tempo:"},
};

const mediagen::TextTable registration("outfit", kTexts);

} // namespace
