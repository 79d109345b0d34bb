// Looks of the drop-point and base-camp screens: the scouting texts and race-kind panels of
// sdpskin.xml, the status line and slider of hudelements.xml, and the time-and-weather window's
// texts and number fields in weatherskin.xml. Each race kind has a panel colour of its own, so a
// course label tells the kind at a glance.
#include "SkinStyle.h"

namespace {

using namespace skin;
using namespace skin::palette;

// A label on a coloured band (the scouting report's lines).
Element bandTextLook(const std::string& name, const TextStyle& style, const Rgba& band)
{
    return look(name, "StaticTextDesc")
        .add(solid("background", band))
        .add(none("border", "RectangleDesc"))
        .add(text("textDesc", style));
}

TextStyle headline(int pixelHeight, const Rgba& colour = snow)
{
    TextStyle s = bodyText(pixelHeight, colour);
    s.font = fonts::headline;
    return s;
}

Element racePanel(const std::string& name, const Rgba& colour)
{
    return panelLook(name, solid("background", colour), outline("border", snow.withAlpha(0.8f), 1));
}

} // namespace

QB_SKIN_LOOKS(screens_droppoint)
{
    SkinFile& sdp = s.file("sdpskin.xml");
    sdp.add(framelessWindowLook("noframedwindow", false));
    sdp.add(panelLook("panel_grey", solid("background", slate), outline("border", ice.withAlpha(0.6f), 1)));
    sdp.add(panelLook("panel_red", solid("background", ember), outline("border", coral, 1)));
    sdp.add(racePanel("panel_freerace", Rgba{0.16f, 0.42f, 0.74f, 0.92f}));   // blue
    sdp.add(racePanel("panel_buoyrace", Rgba{0.84f, 0.48f, 0.10f, 0.92f}));   // orange
    sdp.add(racePanel("panel_trickstyle", Rgba{0.50f, 0.24f, 0.66f, 0.92f})); // violet
    sdp.add(racePanel("panel_freeride", Rgba{0.18f, 0.56f, 0.34f, 0.92f}));   // green
    // The drop-zone label is 22 pixels high: a small face with narrow margins fits its line.
    TextStyle label = bodyText(10);
    label.margin = 1;
    sdp.add(staticTextLook("text_small_sdpinfo", label));
    sdp.add(staticTextLook("text_infobox_standard", bodyText(14, frost)));
    sdp.add(bandTextLook("text_medium_bg", bodyText(18), deep));
    sdp.add(bandTextLook("text_big_bg_red", headline(20), ember));
    sdp.add(bandTextLook("text_small_bg", bodyText(13, frost), night));

    SkinFile& elements = s.file("hudelements.xml");
    elements.add(staticTextLook("text_status_large", headline(24)));
    elements.add(sliderLook("slider"));

    SkinFile& weather = s.file("weatherskin.xml");
    weather.add(staticTextLook("text_titel", headline(26)));
    weather.add(staticTextLook("text_small", bodyText(13)));
    weather.add(staticTextLook("text_small_headline", headline(15, frost)));
    weather.add(editFieldLook("editFieldDesc"));
}
