// Texts of the lessons (the tutorial window's pages), in English and German: each page is a
// headline and five lines, numbered from the page's first id.
#include "TextTable.h"

namespace {

// Page starts lie ten apart, from 2210 to 2250, and a text's id is its page's start plus its
// place: on page 2230 the headline is 2230 and the five lines are 2231 to 2235, with 2236 to 2239
// left free. 2200 and 2201 stand outside this pattern. Each entry holds the id, the English text
// and the German one. 2241 and 2242 form one sentence broken over two lines in both languages, so
// change them together. LMB and RMB, in German LMT and RMT, are spelled out only in 2213 and 2215;
// later pages rely on that.
const mediagen::TextEntry kTexts[] = {
    {2200, u"Don't show again", u"Nicht mehr zeigen"},
    {2201, u"Continue game", u"Weiterspielen"},

    {2210, u"Helicopter Controls", u"Hubschrauber-Steuerung"},
    {2211, u"Scan the mountain for a suitable drop zone", u"Suche am Berg nach einer passenden Absetzstelle"},
    {2212, u"Take care of the steepness shown in the upper left HUD",
     u"Achte auf die Steilheit in der Anzeige oben links"},
    {2213, u"Confirm a drop zone by hitting LMB (leftmousebutton)",
     u"Bestätige eine Absetzstelle mit LMT (linke Maustaste)"},
    {2214, u"Click again on the target marker to drop at this position",
     u"Klicke noch einmal auf die Zielmarke, um dort abzuspringen"},
    {2215, u"Hint: Use RMB (rightmousebutton) to stop the flight or look around",
     u"Tipp: Mit RMT (rechte Maustaste) hältst du an oder schaust dich um"},

    {2220, u"Choosing the right drop zone", u"Die richtige Absetzstelle wählen"},
    {2221, u"It's crucial to choose a drop zone fitting to your abilities",
     u"Wähle unbedingt eine Absetzstelle, die zu deinem Können passt"},
    {2222, u"Start with a not too steep terrain and work your way up the mountain",
     u"Beginne in nicht zu steilem Gelände und arbeite dich den Berg hinauf"},
    {2223, u"Some drop zone's deploy the rider too hard for your current impact protection gear",
     u"Manche Absetzstellen sind zu hart für deinen jetzigen Aufprallschutz"},
    {2224, u"Earn better impact protection by scoring freestyle points",
     u"Besseren Aufprallschutz verdienst du mit Freestyle-Punkten"},
    {2225, u"Hint: Press RMB for fine-tuning the expected landing zone",
     u"Tipp: Mit RMT stellst du die erwartete Landestelle genau ein"},

    {2230, u"Basic Rider Controls", u"Grundsteuerung des Fahrers"},
    {2231, u"Move mouse left/right for steering controls", u"Bewege die Maus nach links/rechts, um zu lenken"},
    {2232, u"Apply edgepresse by hitting LMB but take care of cutting the edge",
     u"Mit LMT gibst du Kantendruck, aber verkante dabei nicht"},
    {2233, u"Going to fast? Hold RMB and move mouse left/right for speedcontrol",
     u"Zu schnell? Halte RMT und bewege die Maus links/rechts zum Bremsen"},
    {2234, u"Switch riding direction by moving mouse and holding LMB&RMB",
     u"Halte LMT und RMT und bewege die Maus, um die Richtung zu wechseln"},
    {2235, u"Hint: start in easy terrain to get used to the controls",
     u"Tipp: Gewöhne dich in leichtem Gelände an die Steuerung"},

    {2240, u"Multiplayer Feature", u"Mehrspieler-Funktion"},
    {2241, u"Submit your run to the game's server and make", u"Sende deine Fahrt an den Server des Spiels, damit"},
    {2242, u"it possible for other players to beat your heightmeter record.",
     u"andere Spieler deinen Höhenmeter-Rekord schlagen können."},
    {2243, u"Note: This game offers an unique multiplayer feature.",
     u"Hinweis: Dieses Spiel bietet eine einzigartige Mehrspieler-Funktion."},
    {2244, u"In Scout-mode press F5 to open the challenge browser",
     u"Im Erkundungsflug öffnet F5 die Herausforderungen"},
    {2245, u"Internet connection is required to use this feature", u"Dafür ist eine Internetverbindung nötig"},

    {2250, u"The challenge browser", u"Die Herausforderungen"},
    {2251, u"Use this dialog do download freeride runs from other players around the world",
     u"Hier lädst du Freeride-Fahrten von Spielern aus aller Welt herunter"},
    {2252, u"Refresh challenge list and download a run by clicking on it.",
     u"Aktualisiere die Liste und lade eine Fahrt mit einem Klick herunter."},
    {2253, u"Note: Downloading more runs may hurt your system's performance.",
     u"Hinweis: Viele geladene Fahrten können dein System bremsen."},
    {2254, u"Use the favourite-TAB to manage your local courses", u"Im Favoriten-Reiter verwaltest du deine Strecken"},
    {2255, u"The goal is to reach more heightmeters than the run's owner.",
     u"Ziel ist es, mehr Höhenmeter zu schaffen als der Besitzer der Fahrt."},
};

// Nothing in this file calls the object by name: defining it at namespace scope runs its
// constructor during the program's static initialisation, which receives the table's name and its
// entries. It must stay below kTexts, which it names and which is initialised first because it is
// defined first. The unnamed namespace gives both names internal linkage, so the other text tables
// can reuse kTexts and registration without clashing at link time. It also means no other source
// can refer to them, so a linker taking this object from a static library could leave it out, and
// the lesson texts with it.
const mediagen::TextTable registration("lessons", kTexts);

} // namespace
