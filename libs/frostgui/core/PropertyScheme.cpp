/*
 * Loads and saves the default looks through one serialize member list, so reading and writing use
 * the same element names.
 */
#include "frostgui/core/PropertyScheme.h"

#include "frostgui/core/LookLoader.h"

namespace Frost {

void PropertyScheme::load(const std::string& fileName)
{
    loadLookInto(*this, fileName, "Scheme");
}

void PropertyScheme::save(const std::string& fileName)
{
    Core::XMLOutputArchive archive(fileName);
    archive.beginTopLevel("Scheme");
    serialize(archive);
    archive.endTopLevel();
}

} // namespace Frost
