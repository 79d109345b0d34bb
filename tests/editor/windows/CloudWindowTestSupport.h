/*
 * Stands in for the world editor and keeps a trace that tests compare afterwards. Operations
 * without a cloud to place become one string each in calls, in the order they arrive, with any
 * numbers appended; placeCloud fills placed instead, so generated clouds never mix with window
 * operations. Nothing here empties either vector, so a test interested only in later steps clears
 * calls first.
 */
#pragma once
// The cloud window tests' world editor: records every operation the cloud window and the cloud
// generator call, with their numbers.

#include "editor/WorldWindows.h"

#include <string>
#include <vector>

namespace editortest {

// placeCloud fills this by position in a braced list, so the field order must match it; swapping
// two floats would still compile and mix up the values.
struct PlacedCloud {
    float x, y, z, pitch, yaw, roll;
    int shape;
};

class RecordingCloudOwner : public WorldWindowOwner {
  public:
    std::vector<std::string> calls;
    std::vector<PlacedCloud> placed;

    void startAssetPlacement() override { calls.push_back("startAssetPlacement"); }
    void openCloudWindow() override { calls.push_back("openCloudWindow"); }
    void showWorldContent() override { calls.push_back("showWorldContent"); }
    void hideWorldContent() override { calls.push_back("hideWorldContent"); }
    void openWeatherWindow() override { calls.push_back("openWeatherWindow"); }
    void saveWorld() override { calls.push_back("saveWorld"); }
    void openSaveAsDialog() override { calls.push_back("openSaveAsDialog"); }
    void resetEnvironment() override { calls.push_back("resetEnvironment"); }
    // Answers true without leaving an entry in calls, so a test cannot see that it was asked.
    bool hasCurrentWorld() const override { return true; }
    void acceptWeather() override { calls.push_back("acceptWeather"); }
    void cancelWeather() override { calls.push_back("cancelWeather"); }
    void listShapes() override { calls.push_back("listShapes"); }
    void listCloudsForModify() override { calls.push_back("listCloudsForModify"); }
    void listCloudsForDelete() override { calls.push_back("listCloudsForDelete"); }
    void selectListEntry(int index) override { calls.push_back("selectListEntry " + std::to_string(index)); }
    void applyCloud(int index) override { calls.push_back("applyCloud " + std::to_string(index)); }
    int endCloudListMode() override
    {
        calls.push_back("endCloudListMode");
        return 0;
    }
    void startBoxDrop() override { calls.push_back("startBoxDrop"); }
    void setCloudPosition(float x, float y, float z) override { calls.push_back("position " + text(x, y, z)); }
    void setCloudRotation(float p, float r, float y) override { calls.push_back("rotation " + text(p, r, y)); }
    void setCloudScale(float h, float w, float d) override { calls.push_back("scale " + text(h, w, d)); }
    void closeCloudWindow() override { calls.push_back("closeCloudWindow"); }
    void cancelCloudWindow() override { calls.push_back("cancelCloudWindow"); }
    void placeCloud(float x, float y, float z, float pitch, float yaw, float roll, int shape) override
    {
        placed.push_back({x, y, z, pitch, yaw, roll, shape});
    }

  private:
    // std::to_string writes six decimals, so 6000 becomes "6000.000000"; expected strings in the
    // tests must be spelled that way.
    static std::string text(float a, float b, float c)
    {
        return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
    }
};

} // namespace editortest
