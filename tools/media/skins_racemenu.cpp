// Looks of the course menus' own windows: the highscore list's rows (hudelements.xml).
#include "SkinStyle.h"

using namespace skin;

QB_SKIN_LOOKS(racemenu)
{
    SkinFile& elements = s.file("hudelements.xml");
    elements.add(listControlLook("listControlDesc"));
}
