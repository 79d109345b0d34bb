// The GUI skin files under skin/data/. The looks of the toolkit's own dialogs and the shared
// window, panel and label looks live here; every screen adds the looks it loads with
// QB_SKIN_LOOKS (see SkinBuilder.h), and this generator writes all files.

#include "MediaWriter.h"
#include "SkinStyle.h"

namespace {

using namespace skin;
using namespace skin::palette;

// The nine skin files the game reads; each exists even while no screen loads from it.
const char* const kSkinFiles[] = {"Default.xml",         "editorskin.xml",       "hudskin.xml",
                                  "hudelements.xml",     "menuskin.xml",         "sdpskin.xml",
                                  "setupclientskin.xml", "setupclientskin2.xml", "weatherskin.xml"};

// The panel of editor tools and of the toolkit's dialogs: a vertical glacier gradient under a
// raised bevel of two pixels.
Element neutralPanel(const std::string& name)
{
    return panelLook(name, gradient("background", deep, glacier, true),
                     Element("border")
                         .attribute("className", "RectangleDesc")
                         .add(enumField("style", "raised"))
                         .add(floatField("lineWidth", 2)));
}

} // namespace

QB_SKIN_LOOKS(base)
{
    // Shared basics in every file, so each file has a window, a panel and a label look.
    for (const char* name : kSkinFiles) {
        SkinFile& f = s.file(name);
        f.add(framedWindowLook("framedwindow"));
        f.add(framelessWindowLook("framelesswindow", true));
        f.add(neutralPanel("panel_neutral"));
        f.add(staticTextLook("text", bodyText()));
    }
}

QB_SKIN_LOOKS(toolkit_dialogs)
{
    // Default.xml: the name and list dialogs.
    SkinFile& d = s.file("Default.xml");
    d.add(framedWindowLook("WINDOWFRAMED"));
    d.add(neutralPanel("PANELNORMAL"));
    d.add(buttonLook("BUTTON", plainButton()));
    d.add(editFieldLook("EDITFIELD"));
    d.add(listBoxLook("TEXT"));
    // A look for every other widget kind, in the same style.
    d.add(staticTextLook("LABEL", bodyText()));
    d.add(checkBoxLook("CHECKBOX"));
    d.add(progressBarLook("PROGRESSBAR"));
    d.add(sliderLook("SLIDER"));
    d.add(scrollBarLook("SCROLLBAR"));
    d.add(listControlLook("LISTCONTROL"));
    d.add(comboBoxLook("COMBOBOX"));

    // editorskin.xml: markers, message boxes, the modifier window, tool bars, drop-down boxes.
    SkinFile& e = s.file("editorskin.xml");
    e.add(framelessWindowLook("framelesswindow_lite", false));
    e.add(panelLook("panel_white", solid("background", frost), outline("border", glacier, 1)));
    e.add(staticTextLook("text_green", bodyText(14, mint)));
    e.add(staticTextLook("text_red", bodyText(14, coral)));
    e.add(buttonLook("editorbutton", plainButton()));
    e.add(buttonLook("editorbutton_green", greenButton()));
    e.add(buttonLook("editorbutton_red", redButton()));
    e.add(editFieldLook("editFieldDesc3")); // the spin boxes' number fields

    // hudskin.xml: the message-box panels and the frame graph.
    SkinFile& h = s.file("hudskin.xml");
    h.add(panelLook("panel_grey", solid("background", slate), outline("border", ice.withAlpha(0.6f), 1)));
    h.add(panelLook("panel_black", solid("background", night), outline("border", glacier, 1)));

    // The launcher: its file dialog and message boxes (setupclientskin2.xml) and its client
    // frame (setupclientskin.xml).
    SkinFile& s2 = s.file("setupclientskin2.xml");
    s2.add(panelLook("panel_transparent", none("background"), none("border", "RectangleDesc")));
    s2.add(buttonLook("setupbutton", plainButton()));
    // The launcher's "text" look also draws its progress bars and its file list.
    s2.extend("text", progressBarFields());
    s2.extend("text", Element("fields")
                          .add(colorField("selectionColor", ice))
                          .add(colorField("selectedTextColor", night.withAlpha(1.0f)))
                          .add(colorField("highlightColor", glacier.withAlpha(0.6f)))
                          .add(colorField("highlightedTextColor", snow)));
    SkinFile& s1 = s.file("setupclientskin.xml");
    s1.add(framelessWindowLook("framelesswindow_client", false));
    s1.add(panelLook("panel_transparent_client", none("background"), none("border", "RectangleDesc")));
}

QB_MEDIA_GENERATOR(skins)
{
    SkinSet set;
    for (const char* name : kSkinFiles)
        set.file(name);
    buildSkins(set);
    for (const auto& [name, file] : set.files())
        w.write("skin/data/" + name, file.xml());
}
