#pragma once
// The skin file of the editor windows and the localized texts they show.

#include "services/GlobalMessageDatabase.h"

#include <string>

namespace editorui {

inline const char* const kEditorSkin = "../Media/skin/data/editorskin.xml";

// The forms' starting texts: an integer ("0") and a floating-point number ("0.0").
constexpr int kInteger = 1422;
constexpr int kFloat = 1423;

inline std::string tableText(int id)
{
    return GlobalMessageDatabase::instance()->getMessage(id);
}

} // namespace editorui
