#pragma once
// The default looks of every widget kind, held by the window manager. A widget without a look
// of its own draws with the scheme's member of its kind. A skin file may hold a whole scheme
// as its top-level element "Scheme".

#include "frostgui/core/Button.h"
#include "frostgui/core/CheckBox.h"
#include "frostgui/core/ComboBox.h"
#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListControl.h"
#include "frostgui/core/ListWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/ScrollBar.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/StaticText.h"

#include <string>

namespace Frost {

class PropertyScheme : public RenderDesc {
  public:
    PropertyScheme() = default;
    void draw(const Rectangle&) override {}

    // Reads the "Scheme" element of the file (members it lacks keep their values). Reader
    // errors are logged like those of a look.
    void load(const std::string& fileName);
    // Writes the scheme as the single top-level element "Scheme" of a new file.
    void save(const std::string& fileName);

    template <class Archive> void serialize(Archive& ar)
    {
        ar.nested("buttonDesc", buttonDesc);
        ar.nested("panelDesc", panelDesc);
        ar.nested("editFieldDesc", editFieldDesc);
        ar.nested("scrollBarDesc", scrollBarDesc);
        ar.nested("listBoxDesc", listBoxDesc);
        ar.nested("listControlDesc", listControlDesc);
        ar.nested("progressBarDesc", progressBarDesc);
        ar.nested("checkBoxDesc", checkBoxDesc);
        ar.nested("sliderDesc", sliderDesc);
        ar.nested("frameWindowDesc", frameWindowDesc);
        ar.nested("staticTextDesc", staticTextDesc);
        ar.nested("comboBoxDesc", comboBoxDesc);
    }

    ButtonDesc buttonDesc;
    PanelDesc panelDesc;
    EditFieldDesc editFieldDesc;
    ScrollBarDesc scrollBarDesc;
    ListBoxDesc listBoxDesc;
    ListControlDesc listControlDesc;
    ProgressBarDesc progressBarDesc;
    CheckBoxDesc checkBoxDesc;
    SliderDesc sliderDesc;
    FrameWindowDesc frameWindowDesc;
    StaticTextDesc staticTextDesc;
    ComboBoxDesc comboBoxDesc;
};

} // namespace Frost
