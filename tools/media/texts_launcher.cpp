// Texts of the launcher's windows, in English and German.
#include "TextTable.h"

namespace {

const mediagen::TextEntry kTexts[] = {
    {1198, u"Back", u"Zurück"},              // leaves a launcher window
    {1505, u"Cancel", u"Abbrechen"},         // leaves the options window unchanged
    {2100, u"Done", u"Fertig"},              // leaves the options window, keeping the box
    {2901, u"Start Game", u"Spiel starten"}, // the main window's start button
    {2904, u"Setup", u"Einstellungen"},      // opens the setup menu
    {2906, u"Exit", u"Beenden"},             // leaves the program
    {2908, u"connected", u"verbunden"},      // the online state once accepted
    {2909, u"LANGUAGE SETUP", u"SPRACHE"},   // the language window's title
    // The current language's name until the setup menu shows the chosen one: each file names
    // its own language, in that language.
    {2910, u"English", u"Deutsch"},
    {2911, u"Language", u"Sprache"},                     // opens the language window
    {2913, u"VIDEO SETUP", u"GRAFIK"},                   // the video window's title
    {2914, u"Fullscreen", u"Vollbild"},                  // the full-screen check box
    {2915, u"Customize Keyboard", u"Tastatur anpassen"}, // the options window's keyboard button
    {2916, u"Change Resolution", u"Auflösung ändern"},   // the options window's resolution button
    {2917, u"Video Setup", u"Grafik"},                   // opens the video window
    {2920, u"Playlist", u"Musikliste"},                  // opens the playlist window
    {2921, u"SETUP", u"EINSTELLUNGEN"},                  // the setup menu's title
    {2923, u"Resolution: ", u"Auflösung: "},             // labels the resolution box
    // The playlist window's title.
    {2922, u"Quelby Rider Playlist Editor", u"Quelby Rider Musikliste"},
    // The course window: its buttons, its title and source lines, the selected course's name, and
    // the setup menu's two ways into it.
    {2924, u"Show Highscore", u"Bestenliste zeigen"},
    {2926, u"Download", u"Herunterladen"},
    {2927, u"Server", u"Server"},
    {2928, u"RACE DOWNLOAD", u"STRECKEN LADEN"},
    {2929, u"No Race Selected", u"Keine Strecke gewählt"},
    {2930, u"Courses on the server", u"Strecken auf dem Server"},
    {2931, u"Download Courses", u"Strecken laden"},
    {2932, u"Upload", u"Hochladen"},
    {2933, u"Courses on this computer", u"Strecken auf diesem Rechner"},
    {2934, u"My Courses", u"Meine Strecken"},
    // The video window's switches and detail labels.
    {2941, u"Particles", u"Partikel"},
    {2942, u"Shadows", u"Schatten"},
    {2943, u"Clouds", u"Wolken"},
    {2944, u"Trails", u"Spuren"},
    {2945, u"Ice", u"Eis"},
    {2946, u"Shader", u"Shader"},
    {2947, u"Posteffects", u"Nachbearbeitung"},
    {2948, u"Distance View", u"Fernsicht"},
    {2949, u"Volume Fog", u"Nebel"},
    {2950, u"Motion Blur", u"Unschärfe"},
    {2951, u"Geometric Detail:", u"Geometrie:"},
    {2952, u"Terrain Detail:", u"Gelände:"},
    {2953, u"Snow Trails:", u"Schneespuren:"},
    // The main window's status lines; the figures follow after a space.
    {2954, u"not connected", u"nicht verbunden"},
    {2955, u"Registered Users:", u"Spieler:"},
    {2956, u"Total Courses:", u"Strecken:"},
    {2957, u"Game Version:", u"Spielversion:"},
    {2958, u"Version:", u"Version:"},
    // The playlist window's labels and its file picker's Up; the course window's statistic
    // button.
    {2959, u"MP3 Stream", u"MP3-Stream"},
    {2960, u"M3U File Location", u"Ort der M3U-Datei"},
    {2961, u"Show Statistic", u"Statistik zeigen"},
    {2962, u"Up", u"Nach oben"},
    // The course window's source line when the service's course list cannot be read.
    {2970, u"The server's answer could not be read", u"Die Antwort des Servers ist nicht lesbar"},
};
const mediagen::TextTable registration("launcher", kTexts);

} // namespace
