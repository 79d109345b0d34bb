// Looks of the loading screen's panel in menuskin.xml: a large and a small dark line on the
// white loader page.
#include "SkinStyle.h"

QB_SKIN_LOOKS(loader_panel)
{
    using namespace skin;
    SkinFile& m = s.file("menuskin.xml");
    TextStyle large = bodyText(24, palette::night);
    large.font = fonts::headline;
    m.add(staticTextLook("UIText_large", large));
    m.add(staticTextLook("UIText_small", bodyText(12, palette::night)));
}
