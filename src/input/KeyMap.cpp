/*
 * Builds the table that links SDL key and mouse button codes to the names used in action bindings.
 * The constructor fills it once from a list of single names and a few runs of consecutive codes.
 * After that it is only read: by code when an event arrives, and by name when a binding is
 * checked.
 */
#include "input/InputEngine.h"

#include "utils/Log.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

// Codes whose names run in sequence: first code, count, name prefix, first suffix.
struct NamedRun {
    int first;
    int count;
    const char* prefix;
    int firstNumber; // -1: letters from 'a'
};

} // namespace

KeyMap::KeyMap()
{
    // Mouse buttons share the table with the keys. Their codes 1 to 3 do not collide, because the
    // lowest key code here is 8. Wheel steps, buttons 4 and 5, have no name and so trigger no
    // binding.
    const std::pair<int, const char*> single[] = {
        {8, "key:backspace"},     {9, "key:tab"},           {12, "key:clear"},          {13, "key:return"},
        {19, "key:pause"},        {27, "key:escape"},       {32, "key:space"},          {33, "key:exclaim"},
        {34, "key:doublequote"},  {35, "key:hash"},         {36, "key:dollar"},         {38, "key:ampersand"},
        {39, "key:quote"},        {40, "key:leftparen"},    {41, "key:rightparen"},     {42, "key:asterisk"},
        {43, "key:plus"},         {44, "key:comma"},        {45, "key:minus"},          {46, "key:period"},
        {47, "key:slash"},        {58, "key:colon"},        {59, "key:semicolon"},      {60, "key:less"},
        {61, "key:equals"},       {62, "key:greater"},      {63, "key:question"},       {64, "key:at"},
        {91, "key:bracket_left"}, {92, "key:backslash"},    {93, "key:bracket_right"},  {94, "key:caret"},
        {95, "key:underscore"},   {96, "key:backquote"},    {127, "key:del"},           {269, "key:kp_minus"},
        {270, "key:kp_plus"},     {271, "key:kp_enter"},    {272, "key:kp_equals"},     {273, "key:up"},
        {274, "key:down"},        {275, "key:right"},       {276, "key:left"},          {277, "key:ins"},
        {278, "key:home"},        {279, "key:end"},         {280, "key:pageup"},        {281, "key:pagedown"},
        {300, "key:numlock"},     {301, "key:capslock"},    {302, "key:scrollock"},     {303, "key:shift_right"},
        {304, "key:shift_left"},  {305, "key:ctrl_right"},  {306, "key:ctrl_left"},     {307, "key:alt_right"},
        {308, "key:alt_left"},    {309, "key:meta_right"},  {310, "key:meta_left"},     {311, "key:super_left"},
        {312, "key:super_right"}, {313, "key:mode"},        {314, "key:compose"},       {315, "key:help"},
        {316, "key:print"},       {317, "key:sysreq"},      {318, "key:break"},         {319, "key:menu"},
        {320, "key:power"},       {1, "mouse:button_left"}, {2, "mouse:button_middle"}, {3, "mouse:button_right"},
    };
    for (const auto& [code, name] : single)
        names_[code] = name;
    // Each run must match a gapless block of codes. The last one starts at 282 with number 1, so
    // code 286 (i = 4) becomes "key:f5" and code 296 "key:f15". The letters run from 97, "key:a",
    // to 122, "key:z".
    for (const NamedRun& run : {NamedRun{48, 10, "key:", 0}, NamedRun{97, 26, "key:", -1},
                                NamedRun{256, 10, "key:kp", 0}, NamedRun{282, 15, "key:f", 1}}) {
        for (int i = 0; i < run.count; ++i) {
            const std::string suffix =
                run.firstNumber < 0 ? std::string(1, static_cast<char>('a' + i)) : std::to_string(run.firstNumber + i);
            names_[run.first + i] = run.prefix + suffix;
        }
    }
}

bool KeyMap::getKeyName(int code, std::string& name) const
{
    // Uses find because indexing would add an empty entry for an unknown code. In that case the
    // caller's string is left unchanged.
    const auto it = names_.find(code);
    if (it == names_.end())
        return false;
    name = it->second;
    return true;
}

bool KeyMap::isValidKey(const std::string& name) const
{
    // The table is ordered by code, so a name needs a full scan. The match is exact, prefix and
    // case included: "key:f5" is found, "f5" and "key:F5" are not.
    for (const auto& entry : names_)
        if (entry.second == name)
            return true;
    logOutput(LOG_WARNING, "WARNING(KeyMap): %s is an invalid key\n", name.c_str());
    // Flushed so that the warning does not wait in the output buffer.
    std::fflush(stdout);
    return false;
}
