#include "ui/widgets/QbComboBox.h"

#include "frostgui/core/Serialization.h"
#include "frostgui/core/XMLArchive.h"

namespace {

// Skin files select the look by this class name. Static objects: the folder's library is
// linked whole, so they are built at start-up; the factory leaves the registry at exit.
Frost::Core::Factory<Frost::QbComboBoxDesc> descFactory("QbComboBoxDesc");
Frost::Core::Serializer<Frost::Core::XMLOutputArchive, Frost::QbComboBoxDesc> descWriter(descFactory);
Frost::Core::Serializer<Frost::Core::XMLInputArchive, Frost::QbComboBoxDesc> descReader(descFactory);

} // namespace
