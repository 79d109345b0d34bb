// Looks of the editor windows that the shared looks do not cover.
#include "SkinStyle.h"

QB_SKIN_LOOKS(editor_windows)
{
    skin::SkinFile& e = s.file("editorskin.xml");
    // The menu's drop-down panels: frameless like the bar, opening and closing without a fade so
    // that swapping panels never shows two at once.
    e.add(skin::framelessWindowLook("framelesswindow_sub", false));
    e.add(skin::checkBoxLook("editorcheckbox"));
}
