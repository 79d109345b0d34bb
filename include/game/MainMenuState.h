#pragma once
// "MainMenu": the base camp between runs. Entering it picks the camp from the rider's file, sets
// a random hour and weather that suit the camp, parks the helicopter "StupidHeli" on the pad and
// frames the camp with the main-menu camera; the first entry of a program run plays the intro
// instead: a 20-second flight from the camp's far eye (camera 23) under cinema bars, with the
// music starting 2 s in. The menu screen is shown once each time it becomes due (end of the
// intro, an entry, a resume). F6 flies the free camera. Main thread only.

#include "game/GameScreens.h"
#include "states/GameState.h"
#include "utils/Math3D.h"

#include <memory>
#include <string>

class WorldManager;

// One base camp of the main menu.
struct BaseCamp {
    int kind;
    const char* baseName;           // the camp's base entity in the world
    const char* title;              // shown on the menu
    Point3D introEye;               // camera 23's eye for the intro
    float hourBase, hourSpan;       // hour = (base + span r) * kHourFactor
    float weatherBase, weatherSpan; // bad weather = base + span r
    const char* heliModel;          // the parked helicopter's model on entry
    Point3D heliOffset;             // from the base entity, on entry
    float heliYaw;                  // radians, on entry
};

class MainMenuState : public GameState {
  public:
    static constexpr const char* kParkedHeli = "StupidHeli";
    static constexpr int kParkedHeliRenderOrder = 7;
    static constexpr float kHourFactor = 1.123456789f;
    static constexpr int kIntroMs = 20000;
    static constexpr int kMusicAtMs = 2000;
    static constexpr int kBarsLeaveAtMs = 10000;
    static constexpr int kIntroWhiteMs = 5000;
    static constexpr int kWeatherChangeMs = 3000;

    // The camp of that kind, or null outside 0..2.
    static const BaseCamp* camp(int kind);
    // The parked helicopter's model when the camp is resumed (kinds 0..3), or null.
    static const char* resumedHeliModel(int kind);
    static Point3D resumedHeliOffset() { return Point3D(0.0f, 1.5f, 0.0f); }
    // The camp's title in the text table's current language (English where the table has none).
    static std::string campTitle(const BaseCamp& camp);
    // In the text table's current language (English where the table has none):
    // n = badWeather * 10 truncated: 0 " Perfect Nice", 1-2 " Good conditions", 3-5 " Light
    // Snowfall", 6 " Light Bad Weather", 7-8 " Medium Bad Weather", 9 " Bad Weather",
    // 10 " Heavy Bad Weather", otherwise " ".
    static std::string weatherText(float badWeather);
    // "<h>:<mm> AM|PM - <weather text>": the minutes with two digits, the hour without a leading
    // zero and on the 24-hour clock, " PM" from 12 o'clock on.
    static std::string conditionsText(int hours, int minutes, float badWeather);
    // Reads the camp kind from the file of the rider named in the setup record, logging it
    // ("######### INIT @ BASE = <kind>"); 0, logged, when there is no name or no file.
    static int readBaseKind();

    MainMenuState();
    ~MainMenuState() override;

    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string& pushed) override;
    void onResume(const std::string& popped) override;

    // F6: into the free camera (camera 2) or back to the main-menu camera (4).
    void toggleFreeCamera();
    // F5: opens the course overview (the list of the local courses and its action bar) or
    // closes it with the highscore list.
    void toggleCourseOverview();
    bool isCourseOverviewOpen() const { return overviewOpen_; }

    void setWorldManager(WorldManager* world) { world_ = world; }
    // For the menu's makers and tests: the screen, or null while none is built.
    MainMenuScreen* getScreen() const { return screen_.get(); }
    int getBaseKind() const { return baseKind_; }
    const std::string& getBaseName() const { return baseName_; }
    bool isIntroPending() const { return introPending_; }
    int getElapsed() const { return elapsed_; }

  private:
    // Hour, weather and the menu's texts of the camp.
    void setUpCamp(const BaseCamp& camp);
    // The parked helicopter at the base entity plus offset, turned by yaw; false for no model.
    void parkHeli(const char* model, const Point3D& offset, float yaw);
    // Camera 4 framing the camp; skipped (logged) when the camp's base entity is missing.
    void setUpMenuCamera();
    void showMenu();
    void hideMenu();
    Point3D basePosition() const;
    void leaveFreeCamera();
    void closeCourseOverview();

    WorldManager* world_ = nullptr;
    std::unique_ptr<MainMenuScreen> screen_;
    int elapsed_ = 0;
    bool introPending_ = true;
    bool introStarted_ = false;
    bool menuShown_ = false;
    bool musicStarted_ = false;
    bool barsHidden_ = false;
    // The menu screen is due once per entry, intro end and resume: showing it reads the rider's
    // file, so it is never shown again while it is up.
    bool screenShown_ = false;
    std::string baseName_ = "baseworld_HeliBase_1";
    int baseKind_ = 0;
    Point3D introEye_;
    bool overviewOpen_ = false;
};
