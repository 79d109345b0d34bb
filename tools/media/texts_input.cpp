// Texts of the input settings: the captions of the seven rider actions.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1164, u"Steer left", u"Links lenken"}, {1165, u"Steer right", u"Rechts lenken"},
    {1166, u"Jump", u"Springen"},           {1167, u"Drift", u"Driften"},
    {1168, u"Brake", u"Bremsen"},           {1188, u"Lean forward", u"Vorlage"},
    {1189, u"Lean back", u"Rücklage"},
};
const mediagen::TextTable registration("input", kTexts);

} // namespace
