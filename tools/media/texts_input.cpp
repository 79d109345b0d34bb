// Texts of the input settings: the captions of the seven rider actions.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1164, u"Steer left"}, {1165, u"Steer right"},  {1166, u"Jump"},      {1167, u"Drift"},
    {1168, u"Brake"},      {1188, u"Lean forward"}, {1189, u"Lean back"},
};
const mediagen::TextTable registration("input", kTexts);

} // namespace
