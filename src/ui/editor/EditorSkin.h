#pragma once
// The skin file of the editor windows and the localized texts they show.

#include "core/GlobalMessageDatabase.h"

#include <string>

namespace editorui {

inline const char* const kEditorSkin = "../Media/skin/data/editorskin.xml";

inline std::string tableText(int id)
{
    return GlobalMessageDatabase::instance()->getMessage(id);
}

} // namespace editorui
