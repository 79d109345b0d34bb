// Texts of the launcher's main window and setup menu.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1198, u"Back"},        // leaves a launcher window
    {2901, u"Start Game"},  // the main window's start button
    {2904, u"Setup"},       // opens the setup menu
    {2906, u"Exit"},        // leaves the program
    {2908, u"connected"},   // the online state once the service has accepted the client
    {2910, u"English"},     // the language name until the record's language is shown
    {2911, u"Language"},    // opens the language window
    {2917, u"Video Setup"}, // opens the video window
    {2920, u"Playlist"},    // opens the playlist window
    {2921, u"SETUP"},       // the setup menu's title
};
const mediagen::TextTable registration("launcher", kTexts);

} // namespace
