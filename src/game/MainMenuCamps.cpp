// The base camps' table and the menu's condition texts: pure functions of the main-menu state.
#include "game/MainMenuState.h"

#include "services/GlobalMessageDatabase.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kPi = 3.14159265358979f;

const BaseCamp kCamps[] = {
    {0, "baseworld_HeliBase_1", "Central Nordland Basecamp", Point3D(-4091.0f, 1149.0f, -809.0f), 9.0f, 2.0f, 0.3f,
     0.2f, "staticheli", Point3D(0.0f, 2.0f, 0.0f), 0.0f},
    {1, "scienceworld_ScienceBase_1", "Scientific Research Station", Point3D(-2000.0f, 1465.0f, -2046.0f), 11.0f, 1.0f,
     0.0f, 0.2f, "staticheli_ec", Point3D(0.0f, 0.5f, 0.0f), kPi},
    {2, "militaryworld_MilitaryBase_1", "High Altitude Army Camp", Point3D(-2000.0f, 2500.0f, -500.0f), 16.0f, 1.0f,
     0.6f, 0.4f, "staticheli_ch", Point3D(0.0f, 1.0f, 0.0f), -kPi / 2.0f},
};

const char* const kResumedModels[] = {"staticheli", "staticheli_ec", "staticheli_ch", "staticheli_ch"};

// Entries of the text table: the camps' names by kind, the weather from fine to heavy.
constexpr int kCampNameText = 2010;
constexpr int kPerfectText = 2020, kGoodText = 2021, kSnowfallText = 2022, kLightBadText = 2023, kMediumBadText = 2024,
              kBadText = 2025, kHeavyBadText = 2026;

// The menu takes 8-bit texts: the table's text in the current language, one byte a character.
std::string campTableText(int id, const char* english)
{
    return GlobalMessageDatabase::toAscii(localizedText(id, english));
}

// The weather texts start with a space: the line reads "<time> -  <weather>".
std::string weatherTableText(int id, const char* english)
{
    return " " + campTableText(id, english);
}

} // namespace

const BaseCamp* MainMenuState::camp(int kind)
{
    return kind >= 0 && kind < 3 ? &kCamps[kind] : nullptr;
}

const char* MainMenuState::resumedHeliModel(int kind)
{
    return kind >= 0 && kind < 4 ? kResumedModels[kind] : nullptr;
}

std::string MainMenuState::campTitle(const BaseCamp& camp)
{
    return campTableText(kCampNameText + camp.kind, camp.title);
}

std::string MainMenuState::weatherText(float badWeather)
{
    switch (static_cast<int>(badWeather * 10.0f)) {
    case 0:
        return weatherTableText(kPerfectText, "Perfect Nice");
    case 1:
    case 2:
        return weatherTableText(kGoodText, "Good conditions");
    case 3:
    case 4:
    case 5:
        return weatherTableText(kSnowfallText, "Light Snowfall");
    case 6:
        return weatherTableText(kLightBadText, "Light Bad Weather");
    case 7:
    case 8:
        return weatherTableText(kMediumBadText, "Medium Bad Weather");
    case 9:
        return weatherTableText(kBadText, "Bad Weather");
    case 10:
        return weatherTableText(kHeavyBadText, "Heavy Bad Weather");
    default:
        return " ";
    }
}

std::string MainMenuState::conditionsText(int hours, int minutes, float badWeather)
{
    // The hour stays on the 24-hour clock; only the label marks the afternoon, from 12 o'clock on,
    // as the scout's panel does. Minutes always take two digits: "10:8" reads as ten past ten.
    char time[48];
    std::snprintf(time, sizeof time, "%d:%02d%s - ", hours, minutes, hours < 12 ? " AM" : " PM");
    return time + weatherText(badWeather);
}
