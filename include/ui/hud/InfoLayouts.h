#pragma once
// The small read-only panels of the running game and of the base camp: a line or a few lines of
// text, two meters of a text and a progress bar, and the rider's progress report. build()
// creates the window, adds the elements of the class's table (InfoLayouts.cpp), cooks it and
// puts it on the screen hidden; the owner sets every text and bar value, places, shows and
// hides the window and calls shutDown before deleting the layout.

#include "ui/hud/LayoutTable.h"

#include <string>

// InfoTableHUD's title: one headline. framed: style 23 and movable; else style 24.
class IngameInfoHUD1H : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width, bool framed);
    static const LayoutTable<IngameInfoHUD1H>& table();
    Frost::StaticText* pText0_ = nullptr;
};

// One coloured line (the run's info texts, Info1LinerHUD).
class IngameInfoHUD1T : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameInfoHUD1T>& table();
    Frost::StaticText* pText0_ = nullptr;
};

// A headline over a coloured line (Info2LinerHUD).
class IngameInfoHUD2T : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameInfoHUD2T>& table();
    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
};

// Three coloured lines, the middle one big, on a transparent panel.
class IngameInfoHUD3T : public GuiProduct {
  public:
    static constexpr int kAlignLeft = 0;
    static constexpr int kAlignRight = 1;
    // Any align other than kAlignLeft and kAlignRight adds no element: the window is cooked and
    // put on the screen empty.
    void build(const std::string& skinFile, float width, int align);
    // The table of an align (an empty one for the others).
    static const LayoutTable<IngameInfoHUD3T>& table(int align);
    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    Frost::StaticText* pText2_ = nullptr;
};

// The jukebox line: one small coloured line on a transparent panel.
class IngameInfoHUDMusic : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameInfoHUDMusic>& table();
    Frost::StaticText* pText0_ = nullptr;
};

// The weather line: a left-aligned line over a small one.
class IngameInfoHUDWeather : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameInfoHUDWeather>& table();
    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
};

// The impact meter: a text, a bar and a small text stacked in three rows.
class ProgressBarHUD1T : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<ProgressBarHUD1T>& table();
    Frost::StaticText* pText0_ = nullptr;
    Frost::ProgressBar* pProgressBar_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
};

// The edge-pressure meter: a text (columns 0-4) and a bar (columns 5-9) in one row.
class ProgressBarHUD1Tb : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<ProgressBarHUD1Tb>& table();
    Frost::StaticText* pText0_ = nullptr;
    Frost::ProgressBar* pProgressBar_ = nullptr;
};

// The progress report: a title, five headed sections of one line, a sixth heading, a two-by-two
// block of values and a button in the left column. framed: style 23 and movable.
class RiderProgressHUD : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width, bool framed);
    static const LayoutTable<RiderProgressHUD>& table();
    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    Frost::StaticText* pText2_ = nullptr;
    Frost::StaticText* pText3_ = nullptr;
    Frost::StaticText* pText4_ = nullptr;
    Frost::StaticText* pText5_ = nullptr;
    Frost::StaticText* pText6_ = nullptr;
    Frost::StaticText* pText7_ = nullptr;
    Frost::StaticText* pText8_ = nullptr;
    Frost::StaticText* pText9_ = nullptr;
    Frost::StaticText* pText10_ = nullptr;
    Frost::StaticText* pText11_ = nullptr;
    Frost::StaticText* pText12_ = nullptr;
    Frost::StaticText* pText13_ = nullptr;
    Frost::StaticText* pText14_ = nullptr;
    Frost::StaticText* pText15_ = nullptr;
    HudButton* pButton0_ = nullptr;
};
