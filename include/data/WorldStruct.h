#pragma once
// The world record: what a world adds to the mountain besides its terrain (name, weather and
// time of day, clouds, placed assets). Root record of data directory + world_name + ".qbw".

#include "data/AssetObjectManager.h"
#include "data/CloudObjectManager.h"

#include <boost/serialization/string.hpp>

#include <string>

struct WeatherStruct {
    float sky_rgb = 0.35f; // colour-scale tone of the sky
    float sky_lum = 10.0f; // luminance tone
    float sky_gamma = 0.8f;
    float spare_float = 0.0f; // stored, not applied
    int hour = 8;
    int minute = 30;
    int spare_int_a = 2; // stored, not applied
    int wind = 8;
    int snowfall = 2;
    int bad_weather = 0;
    int spare_int_b = 0; // stored, not applied
    int spare_int_c = 0; // stored, not applied
    int turbidity = 2;
    int sky_db = 0; // stored, not applied
    int time_warp = 1;

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& sky_rgb& sky_lum& sky_gamma& spare_float& hour& minute& spare_int_a& wind& snowfall& bad_weather&
            spare_int_b& spare_int_c& turbidity& sky_db& time_warp;
    }
};

struct WorldStruct {
    int world_id = 0;
    // Stored directly: the asset manager keeps its own default prefix until the first save,
    // load or setName.
    std::string world_name = "StandardWorld";
    WeatherStruct weather;
    CloudObjectManager clouds;
    AssetObjectManager assets;

    std::string getName() const { return world_name; }
    // Sets the name and makes it the asset manager's name prefix.
    void setName(const std::string& name);
    WeatherStruct& getWeather() { return weather; }
    CloudObjectManager& getClouds() { return clouds; }
    AssetObjectManager& getAssets() { return assets; }

    // Hands the weather to the time-of-day and weather object, in the order time, turbidity,
    // bad weather, snowfall, wind, time warp, sky tone (gamma, rgb, lum), then a forced update.
    template <class Enviro> void applyWeather(Enviro& enviro) const
    {
        enviro.setTime(weather.hour, weather.minute);
        enviro.setTurbidity(static_cast<float>(weather.turbidity));
        enviro.setBadWeather(static_cast<float>(weather.bad_weather));
        enviro.setSnowfall(static_cast<float>(weather.snowfall));
        enviro.setWind(static_cast<float>(weather.wind));
        enviro.setTimeWarp(static_cast<float>(weather.time_warp));
        enviro.setSkyTone(weather.sky_gamma, weather.sky_rgb, weather.sky_lum);
        enviro.update(true);
    }
    void addAllClouds() { clouds.addAllCloudsToWorld(); }
    void addAllAssets() { assets.addAllToWorld(); }
    // Appends a cloud record and puts it into the world; returns true.
    bool addCloud(float x, float y, float z, float rotationY, float rotationX, float rotationZ, int shape);

    // Writes to DataDirectory::makeWorldFileName(world_name), then restarts the asset names
    // with the world's name. False on failure or when the name is not a safe file name.
    bool save();
    // Fills the record from DataDirectory::makePath(fileName), then restarts the asset names.
    bool load(const std::string& fileName);

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& world_id& world_name& weather& clouds& assets;
    }
};

constexpr std::size_t kMaxWorldClouds = 4096;

// Writes the world to path (temporary file, then rename). False on any failure. Afterwards the
// asset manager's prefix is the world's name.
bool writeWorldFile(const std::string& path, WorldStruct& world);
// Reads path into world. False (world untouched) when the file is missing, damaged, oversized
// or beyond the limits. Afterwards (on success) the asset prefix is the world's name.
bool readWorldFile(const std::string& path, WorldStruct& world);
