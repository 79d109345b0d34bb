// Texts of the drop-point scouting window.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {2607, u"Drop zone reached - press SPACE button",
     u"Absprungzone erreicht - LEERTASTE drücken"}, // the scouting flight's status line
    {2609, u"Easy Terrain", u"Leichtes Gelände"},   // the scouting flight's information box
};
const mediagen::TextTable registration("screens", kTexts);

} // namespace
