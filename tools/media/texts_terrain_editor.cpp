// Texts of the terrain-set editor: the tool bar's title before the set's name and the captions of
// its list of terrain-set files and its name dialog. The load list's accept button shares 1506
// ("Select") with the rider list.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1411, u"Terrain Set: ", u"Geländesatz: "},
    {1424, u"Delete Terrain Set", u"Geländesatz löschen"},
    {1425, u"Load Terrain Set", u"Geländesatz laden"},
    {1426, u"New Terrain Set", u"Neuer Geländesatz"},
    {1814, u"Delete", u"Löschen"},
    {2102, u"Close", u"Schließen"},
};
const mediagen::TextTable registration("terrain_editor", kTexts);

} // namespace
