// Texts of the world editor: the new-world name, the world window's caption and the titles of
// the load and delete lists.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1611, u"NewWorld", u"NeueWelt"},         // the name dialog's starting text
    {1620, u"World: ", u"Welt: "},            // the world window's caption, before the name
    {1660, u"Delete World", u"Welt löschen"}, // the delete list's title
    {1699, u"Load World", u"Welt laden"},     // the load list's title
};
const mediagen::TextTable registration("editor_world", kTexts);

} // namespace
