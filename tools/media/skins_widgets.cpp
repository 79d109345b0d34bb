// Looks of the game's own widgets that the toolkit's looks do not cover.
#include "SkinStyle.h"

QB_SKIN_LOOKS(widgets)
{
    // The launcher's resolution and drive boxes: the combo box look, read as the game's own
    // combo box description.
    s.file("setupclientskin2.xml")
        .add(skin::look("combo", "QbComboBoxDesc").addChildrenOf(skin::comboBoxLook("combo")));
}
