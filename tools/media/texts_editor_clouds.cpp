// Texts of the cloud window (ids it shares with other tables live there: 1504, 1505, 1761, 1800,
// 1814, 1845, 2102).
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1812, u"Shape", u"Form"},    // the mode button that lists the shape presets
    {1813, u"Modify", u"Ändern"}, // the mode button that lists the clouds to change
    {1815, u"Cursor", u"Zeiger"}, // the mode button that lets the box follow the pointer
    {1820, u"Pos", u"Pos"},       // the value kind: position
    {1821, u"X", u"X"},           // position fields
    {1822, u"Y", u"Y"},           {1823, u"Z", u"Z"},
    {1830, u"Scale", u"Größe"}, // the value kind: scale
    {1831, u"H", u"H"},         // scale fields: height, width, depth
    {1832, u"W", u"B"},           {1833, u"D", u"T"},
    {1840, u"Rot", u"Dreh"},     // the value kind: rotation
    {1841, u"Pitch", u"Nicken"}, // rotation fields
    {1842, u"Roll", u"Rollen"},   {1843, u"Yaw", u"Gieren"},
    {1844, u"Drop", u"Setzen"}, // the list window's first button while it lists shapes
};
const mediagen::TextTable registration("editor_clouds", kTexts);

} // namespace
