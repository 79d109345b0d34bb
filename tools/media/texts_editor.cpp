// Texts of the editor: the help lines of the editor menu and the launcher's way into the editor.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1992, u"Buoy editing: change the buoy in its window, close it to fly back",
     u"Boje bearbeiten: im Fenster ändern, schließen um zurückzufliegen"}, // zoom running
    {1993, u"Flying to the buoy ...", u"Flug zur Boje ..."},               // zoom starts
    {1994, u"Camera flight: move the mouse, release space to drop",
     u"Kameraflug: Maus bewegen, Leertaste loslassen zum Setzen"}, // camera move mode
    {1995, u"Drop mode: click to place, hold space to fly the camera",
     u"Setzmodus: klicken zum Setzen, Leertaste halten zum Fliegen"}, // drop mode
    {2940, u"Editor", u"Editor"},                                     // the setup menu's editor button
};
const mediagen::TextTable registration("editor", kTexts);

} // namespace
