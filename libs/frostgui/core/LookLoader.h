#pragma once
// The common steps of Window::loadLook: open the skin file, find the first top-level element
// named after the look and read the description's field list from it. Fields the element
// lacks keep their values; a missing file or look changes nothing. Errors of the skin reader
// (an unknown class name, an enumeration value not in its table) are logged with the file and
// look and stop the reading there: what was read before the error stays, the rest keeps its
// values, and the widget remains drawable.

#include "frostgui/core/XMLArchive.h"

#include <exception>
#include <string>

namespace Frost {

void reportLookError(const std::string& skinFile, const std::string& lookName, const char* reason);
void reportMissingLook(const Core::XMLInputArchive& archive, const std::string& lookName);

template <class Desc> bool loadLookInto(Desc& desc, const std::string& skinFile, const std::string& lookName)
{
    try {
        Core::XMLInputArchive archive(skinFile);
        if (!archive.enterTopLevel(lookName)) {
            reportMissingLook(archive, lookName);
            return false;
        }
        desc.serialize(archive);
        return true;
    } catch (const std::exception& e) {
        reportLookError(skinFile, lookName, e.what());
    } catch (const char* reason) {
        reportLookError(skinFile, lookName, reason);
    }
    return false;
}

} // namespace Frost
