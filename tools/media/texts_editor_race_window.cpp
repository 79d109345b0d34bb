// Texts of the race window and its buoy window (ids they share with other tables live there:
// 1761, 1798, 1799, 1814, 2102). 1773 and 1774 word the race type as the race editor does.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1711, u"Race: ", u"Rennen: "},
    {1712, u"Add Buoy", u"Boje setzen"},
    {1713, u"Add Bonus", u"Bonus setzen"},
    {1714, u"High Scores", u"Bestenliste"},
    {1715, u"Add Tabs", u"Tabs setzen"},
    {1716, u"Type:", u"Typ:"},
    {1717, u"n/a", u"k. A."},
    {1718, u"Buoys:", u"Bojen:"},
    {1722, u"Buoy", u"Boje"},
    {1765, u"nil", u"nil"},
    {1767, u" X: ", u" X: "},
    {1768, u" Z: ", u" Z: "},
    {1769, u"Yaw:", u"Drehung:"},
    {1773, u"Slalom", u"Slalom"},
    {1774, u"Free Race", u"Freies Rennen"},
};
const mediagen::TextTable registration("editor_race_window", kTexts);

} // namespace
