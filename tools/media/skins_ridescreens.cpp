// Looks of the ride screens' own windows: the network box's small status line (hudelements.xml)
// and the small buttons of the base question (sdpskin.xml).
#include "SkinStyle.h"

using namespace skin;
using namespace skin::palette;

QB_SKIN_LOOKS(screens_ride)
{
    SkinFile& elements = s.file("hudelements.xml");
    elements.add(staticTextLook("text_status_small", bodyText(11, frost)));

    SkinFile& sdp = s.file("sdpskin.xml");
    sdp.add(buttonLook("button_small", plainButton(), 12));
}
