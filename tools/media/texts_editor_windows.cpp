// Texts of the editor's windows: the menu bar and its panels, the terrain tool bar, the terrain
// parameter forms, the detail-noise form, the world window and the weather window. 1422, 1423
// and 1635 are the forms' starting numbers and must read as numbers.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {6, u" QUELBY RIDER", u" QUELBY RIDER"}, // the game's title in the editor's bar
    // Terrain tool bar.
    {1400, u"Add Noise", u"Rauschen setzen"},
    {1401, u"Erosion", u"Erosion"},
    {1402, u"Meshes", u"Netze"},
    {1403, u"Filter", u"Filter"},
    {1404, u"Fractal", u"Fraktal"},
    {1405, u"Detail Noises B.", u"Detailrauschen B."},
    {1406, u"File Size: ", u"Dateigröße: "},
    {1407, u"Build Time: ", u"Bauzeit: "},
    {1408, u"Save", u"Sichern"},
    {1409, u"Save As", u"Sichern als"},
    {1410, u"Close", u"Schließen"},
    // Detail-noise form.
    {1414, u"Octaves: ", u"Oktaven: "},
    {1415, u"Amplitude: ", u"Amplitude: "},
    {1416, u"Persistence: ", u"Persistenz: "},
    {1417, u"Base Freq.: ", u"Grundfreq.: "},
    {1418, u"X Offset: ", u"X-Versatz: "},
    {1419, u"Y Offset: ", u"Y-Versatz: "},
    {1420, u"Radius: ", u"Radius: "},
    {1421, u"Scale: ", u"Skalierung: "},
    {1422, u"0", u"0"},
    {1423, u"0.0", u"0.0"},
    // Erosion, filter, fractal and mesh forms.
    {1427, u"Sed. Saturation: ", u"Sed.-Sättigung: "},
    {1428, u"Soil Transport: ", u"Bodentransport: "},
    {1429, u"Erosion Path L.: ", u"Erosionspfad L.: "},
    {1430, u"Num. Passes: ", u"Durchgänge: "},
    {1431, u"F. Size: ", u"F.-Grösse: "},
    {1432, u"X Offset: ", u"X-Versatz: "},
    {1433, u"Y Offset: ", u"Y-Versatz: "},
    {1434, u"Radius: ", u"Radius: "},
    {1435, u"Frac. Type: ", u"Frakt.-Typ: "},
    {1436, u"H: ", u"H: "},
    {1437, u"Lacunarity: ", u"Lakunarität: "},
    {1438, u"Octaves: ", u"Oktaven: "},
    {1439, u"Offset: ", u"Versatz: "},
    {1440, u"Threshold: ", u"Schwelle: "},
    {1441, u"Gain: ", u"Verstärkung: "},
    {1442, u"Scale: ", u"Skalierung: "},
    {1443, u"Octaves: ", u"Oktaven: "},
    {1444, u"Amplitude: ", u"Amplitude: "},
    {1445, u"Persistence: ", u"Persistenz: "},
    {1446, u"Base Freq.: ", u"Grundfreq.: "},
    {1447, u"Snow: ", u"Schnee: "},
    {1448, u"Ice: ", u"Eis: "},
    {1449, u"Rock: ", u"Fels: "},
    {1450, u"Detail Noise", u"Detailrauschen"},
    {1451, u"Erosion", u"Erosion"},
    {1452, u"Filter", u"Filter"},
    {1453, u"Fractal", u"Fraktal"},
    {1454, u"Meshes", u"Netze"},
    // Menu bar and its panels.
    {1500, u"EDITOR", u"EDITOR"},
    {1504, u"Ok", u"Ok"},
    {1600, u"World Editor", u"Welt-Editor"},
    {1610, u"New World", u"Neue Welt"},
    // World window.
    {1621, u"Weather", u"Wetter"},
    {1622, u"Add Asset", u"Objekt setzen"},
    {1623, u"Show World", u"Welt zeigen"}, // also after the content was shown
    {1624, u"Add Cloud", u"Wolke setzen"},
    {1625, u"Terrain: ", u"Gelände: "},
    {1626, u"Races: ", u"Rennen: "},
    {1627, u"Assets: ", u"Objekte: "},
    {1697, u"Save As", u"Sichern als"},
    {1698, u"Show World", u"Welt zeigen"}, // after the content was hidden
    {1798, u"Save", u"Sichern"},
    {1799, u"Close", u"Schließen"},
    // Weather window.
    {1630, u"Weather", u"Wetter"},
    {1631, u"Hour/Min/Turb", u"Std/Min/Trüb"},
    {1632, u"RGB/Lum/Gamma", u"RGB/Lum/Gamma"},
    {1633, u"Wind/Snow/Sky DB", u"Wind/Schnee/H.-DB"},
    {1634, u"BadWeather/Warp", u"Unwetter/Raffer"},
    {1635, u"0.0", u"0.0"},
    {1650, u"Select World", u"Welt wählen"},
    {1666, u"Rebuild (15 min): ", u"Neu bauen (15 min): "},
    {1667, u"New Terrain", u"Neues Gelände"},
    {1688, u"Select Terrain", u"Gelände wählen"},
    {1696, u"Delete Terrain", u"Gelände löschen"},
    {1700, u"Race Editor", u"Rennen-Editor"},
    // The race panel's first button, and the title of the name dialog it opens.
    {1710, u"New Race", u"Neues Rennen"},
    {1800, u"Cloud Editor", u"Wolken-Editor"},
    {1802, u"Create Cloud", u"Wolke erzeugen"},
    {1900, u"Options", u"Optionen"},
    {1910, u"Disable FoW", u"FoW aus"},
    {1920, u"Disable Clouds", u"Wolken aus"},
    {1930, u"Invert Mouse", u"Maus umkehren"},
    {1940, u"Hide Help", u"Hilfe aus"},
    {1996, u"Select a tool to edit", u"Werkzeug wählen"},
    {1997, u"Show Help", u"Hilfe zeigen"},
    {1998, u"Hide Help", u"Hilfe aus"},
    {1999, u"Exit", u"Beenden"},
};
const mediagen::TextTable registration("editor_windows", kTexts);

} // namespace
