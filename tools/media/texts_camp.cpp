// Texts of the base camp: its menu and conditions line, the new-player window and the credits, in
// English and German.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    // The camp menu's buttons; the rider's button reads "Rider: <name>" (2825) once one is loaded.
    {2000, u"Start Game", u"Spiel starten"},
    {2001, u"Player Config", u"Fahrer einrichten"},
    {2002, u"Credits", u"Mitwirkende"},
    {2003, u"Exit", u"Beenden"},
    {2004, u"Setup New Rider", u"Neuen Fahrer anlegen"},
    // The new-player window (its buttons are 1412 and 1413).
    {2006, u"Create A New Player", u"Neuen Spieler anlegen"},
    {2007, u"Choose an unique identifier", u"Wähle einen eindeutigen Namen"},
    {2008, u"with max 12 characters", u"mit höchstens 12 Zeichen"},
    // The camps' names, the menu's headline.
    {2010, u"Central Nordland Basecamp", u"Basislager Zentral-Nordland"},
    {2011, u"Scientific Research Station", u"Forschungsstation"},
    {2012, u"High Altitude Army Camp", u"Höhenlager der Armee"},
    // The weather after the time of day on the menu's conditions line, from fine to heavy.
    {2020, u"Perfect Nice", u"Bestes Wetter"},
    {2021, u"Good conditions", u"Gute Bedingungen"},
    {2022, u"Light Snowfall", u"Leichter Schneefall"},
    {2023, u"Light Bad Weather", u"Leicht schlechtes Wetter"},
    {2024, u"Medium Bad Weather", u"Mäßig schlechtes Wetter"},
    {2025, u"Bad Weather", u"Schlechtes Wetter"},
    {2026, u"Heavy Bad Weather", u"Sehr schlechtes Wetter"},
    // The credits: the button, then the lines from the top (the empty eighth line has no text).
    {2030, u"Back to game", u"Zurück zum Spiel"},
    {2031, u"Quelby Rider featuring Tove Lindqvar", u"Quelby Rider mit Tove Lindqvar"},
    {2032, u"by Firnhang Interactive", u"von Firnhang Interactive"},
    {2033, u"The first freeride snowboarding game was developed by:",
     u"Das erste Freeride-Snowboardspiel entwickelten:"},
    {2034, u"Ansgar Milde, Petra Hollenstein, Joris Vaukelmann,",
     u"Ansgar Milde, Petra Hollenstein, Joris Vaukelmann,"},
    {2035, u"Ilka Sonnberg and Matthis Ruedlinger", u"Ilka Sonnberg und Matthis Ruedlinger"},
    {2036, u"Thanks to Kaltfront Boards, Moraine Outerwear and Gratweg Optics for their support",
     u"Dank an Kaltfront Boards, Moraine Outerwear und Gratweg Optics für ihre Unterstützung"},
    {2037, u"Special thanks to Wendelin Ast, Birte Kolm and Ruven Tessaro",
     u"Besonderer Dank an Wendelin Ast, Birte Kolm und Ruven Tessaro"},
    {2039, u"Tove Lindqvar appears by courtesy of Kaltfront Boards",
     u"Tove Lindqvar mit freundlicher Genehmigung von Kaltfront Boards"},
    {2040,
     u"Music by Nordwand Ensemble, The Glacier Drifters, Mira Falkental, Low Pressure System and Kasimir and the "
     u"Moraines",
     u"Musik: Nordwand Ensemble, The Glacier Drifters, Mira Falkental, Low Pressure System und Kasimir and the "
     u"Moraines"},
    {2041, u"Built with SDL, OpenGL, GLEW, Cal3D, DevIL, OpenAL Soft, libsndfile, Lua, Boost, FreeType and SQLite",
     u"Gebaut mit SDL, OpenGL, GLEW, Cal3D, DevIL, OpenAL Soft, libsndfile, Lua, Boost, FreeType und SQLite"},
    {2042, u"Gameplay physics are powered by our physics layer over Bullet 3",
     u"Die Spielphysik läuft auf unserer eigenen Schicht über Bullet 3"},
    {2043, u"Ride safe & stay tuned for more outdoor-sports coming from Quelby Rider",
     u"Fahrt sicher und freut euch auf weitere Outdoor-Sportarten von Quelby Rider"},
};

const mediagen::TextTable registration("camp", kTexts);

} // namespace
