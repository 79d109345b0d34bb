#pragma once
// The windows the world and asset editors drive: the world window, the weather window, the cloud
// window and the forest window. They live with the editor windows, which the editor code does not
// include, so the editors reach them through the makers below. Until the windows install their
// makers the stand-ins do nothing (no window to register, values read back unchanged).
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct WeatherStruct;

namespace Frost {
class FrameWindow;
}

// What the world, weather and cloud windows call on the world editor, one operation per button,
// list choice or spin box.
class WorldWindowOwner {
  public:
    virtual ~WorldWindowOwner() = default;

    // ---- world window ----
    virtual void startAssetPlacement() = 0;   // "Add Asset" (the window hides itself first)
    virtual void openCloudWindow() = 0;       // "Add Cloud"
    virtual void showWorldContent() = 0;      // "Show World" switched on
    virtual void hideWorldContent() = 0;      // "Show World" switched off
    virtual void openWeatherWindow() = 0;     // "Weather"
    virtual void saveWorld() = 0;             // "Save"
    virtual void openSaveAsDialog() = 0;      // "Save As"
    virtual void resetEnvironment() = 0;      // "Close" (the window hides itself afterwards)
    virtual bool hasCurrentWorld() const = 0; // Save and Save As are greyed without one

    // ---- weather window ----
    virtual void acceptWeather() = 0; // Ok
    virtual void cancelWeather() = 0; // Cancel

    // ---- cloud window ----
    virtual void listShapes() = 0;
    virtual void listCloudsForModify() = 0;
    virtual void listCloudsForDelete() = 0;
    virtual void selectListEntry(int index) = 0;
    // The list window's first button, with the list's current choice.
    virtual void applyCloud(int index) = 0;
    // The list window's Hide button; answers the mode that ended.
    virtual int endCloudListMode() = 0;
    virtual void startBoxDrop() = 0; // Cursor
    virtual void setCloudPosition(float x, float y, float z) = 0;
    virtual void setCloudRotation(float pitch, float roll, float yaw) = 0;
    virtual void setCloudScale(float height, float width, float depth) = 0;
    virtual void closeCloudWindow() = 0;  // Ok
    virtual void cancelCloudWindow() = 0; // Cancel
    // The cloud generator: one cloud of preset `shape` at once.
    virtual void placeCloud(float x, float y, float z, float pitch, float yaw, float roll, int shape) = 0;
};

// The world window: the world's caption and its buttons.
class WorldEditorWindow {
  public:
    virtual ~WorldEditorWindow() = default;
    // The window to register with the window manager (null: none).
    virtual Frost::FrameWindow* frame() { return nullptr; }
    virtual void setVisible(bool) {}
    // Byte-pair text.
    virtual void setCaption(const std::string&) {}
    // Disabled: visible, greyed, no input.
    virtual void setEnabled(bool) {}
    // Save and Save As usable (a world is current) or greyed.
    virtual void setSaveEnabled(bool) {}
};

// The weather window: every control applies its value to the time-of-day and weather service as
// it changes (also when the editor fills it).
class WeatherWindow {
  public:
    virtual ~WeatherWindow() = default;
    virtual Frost::FrameWindow* frame() { return nullptr; }
    virtual void setVisible(bool) {}
    virtual void setValues(const WeatherStruct&) {}
    // Fields the window does not show keep their values.
    virtual void getValues(WeatherStruct&) {}
};

// The cloud window: a list (shape presets or cloud records), position and rotation fields.
class CloudWindow {
  public:
    virtual ~CloudWindow() = default;
    virtual Frost::FrameWindow* frame() { return nullptr; }
    virtual void setVisible(bool) {}
    virtual void clearList() {}
    // Plain text.
    virtual void addListEntry(const std::string&) {}
    virtual void setPositionFields(float /*x*/, float /*y*/, float /*z*/) {}
    virtual void setRotationFields(float /*pitch*/, float /*roll*/, float /*yaw*/) {}
    virtual void hideListWindow() {}
    // Before the window goes: its own sub-windows leave the window manager.
    virtual void shutDown() {}
};

// The forest window: four values (also a bonus count in the first). It knows nothing of the
// editor: its Ok and Cancel reach the handlers set here, once per click. The stand-in answers Ok
// with its defaults at once when shown.
class ForestWindow {
  public:
    virtual ~ForestWindow() = default;
    virtual Frost::FrameWindow* frame() { return nullptr; }
    virtual void setVisible(bool visible)
    {
        if (visible && ok_)
            ok_();
    }
    // The four values in the window's order.
    virtual std::vector<float> getValues() const { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    // The first row's caption (plain text).
    virtual void setFirstLabel(const std::string&) {}
    virtual void setHandlers(std::function<void()> ok, std::function<void()> cancel)
    {
        ok_ = std::move(ok);
        cancel_ = std::move(cancel);
    }

  protected:
    std::function<void()> ok_, cancel_;
};

// Makers of the windows; a null maker restores the stand-in.
struct WorldWindowMakers {
    std::unique_ptr<WorldEditorWindow> (*world)(WorldWindowOwner* owner) = nullptr;
    std::unique_ptr<WeatherWindow> (*weather)(WorldWindowOwner* owner) = nullptr;
    std::unique_ptr<CloudWindow> (*cloud)(WorldWindowOwner* owner) = nullptr;
    std::unique_ptr<ForestWindow> (*forest)() = nullptr;
};
void setWorldWindowMakers(const WorldWindowMakers& makers);

std::unique_ptr<WorldEditorWindow> makeWorldEditorWindow(WorldWindowOwner* owner);
std::unique_ptr<WeatherWindow> makeWeatherWindow(WorldWindowOwner* owner);
std::unique_ptr<CloudWindow> makeCloudWindow(WorldWindowOwner* owner);
std::unique_ptr<ForestWindow> makeForestWindow();
