#pragma once
// The fixed, dialog-like layouts of the in-game and base-camp screens: a headline, a few texts
// and buttons, sometimes an edit field, a check box or a progress bar. build() creates the
// window, adds the elements of the class's table (ControlLayouts.cpp), cooks it and puts it on
// the screen hidden. Every caption starts empty: the owning screen sets the texts, connects the
// buttons' pressedOnce, places, shows and hides the window, and calls shutDown before deleting
// the layout. The members are null until build and refer to elements the product owns.

#include "ui/hud/LayoutTable.h"

#include <string>

// HeliBaseEnteredHUD, HeliPickupHUD: a headline, a text and three buttons (the third is registered
// under "btn2" as well, so getChild("btn2") is pButton1_).
class IngameCtrlHUD1H1T3B : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUD1H1T3B>& table();

    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    HudButton* pButton0_ = nullptr;
    HudButton* pButton1_ = nullptr;
    HudButton* pButton2_ = nullptr;
};

// MainMenuHUD: a headline, a text and four buttons.
class IngameCtrlHUD1H1T4B : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUD1H1T4B>& table();

    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    HudButton* pButton0_ = nullptr;
    HudButton* pButton1_ = nullptr;
    HudButton* pButton2_ = nullptr;
    HudButton* pButton3_ = nullptr;
};

// MainMenuHUD's new-player dialog: a headline, two texts, an edit field and two
// buttons side by side, on eight columns.
class IngameCtrlHUD1H2T1E2B : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUD1H2T1E2B>& table();

    // Reads the field's text in narrow form, stores it in editText_ and returns it.
    std::string getEditText();
    // Stores the narrow text in editText_ and puts its byte-pair form into the field.
    void setEditText(const std::string& text);
    // text is byte pairs: longer than maxEditLength_ characters, its first maxEditLength_
    // characters go into editText_ and back into the field; a shorter one changes nothing.
    void limitEditText(const std::string& text);

    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    Frost::StaticText* pText2_ = nullptr;
    HudButton* pButton0_ = nullptr;
    HudButton* pButton1_ = nullptr;
    Frost::EditField* pEditField_ = nullptr;
    std::string editText_;
    int maxEditLength_ = 8;
};

// GameOverHUD, AskDropInFreerideHUD, BonusAssetFoundHUD: a headline, three texts, two buttons.
class IngameCtrlHUD1H3T2B : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUD1H3T2B>& table();

    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    Frost::StaticText* pText2_ = nullptr;
    Frost::StaticText* pText3_ = nullptr;
    HudButton* pButton0_ = nullptr;
    HudButton* pButton1_ = nullptr;
};

// FreerideStats_EndOfRunHUD: a big text headline, four texts and a button.
class IngameCtrlHUD1H4T1B : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUD1H4T1B>& table();

    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    Frost::StaticText* pText2_ = nullptr;
    Frost::StaticText* pText3_ = nullptr;
    Frost::StaticText* pText4_ = nullptr;
    HudButton* pButton0_ = nullptr;
};

// A headline and a text sharing row 0, a big text, two texts and three buttons (framed).
class IngameCtrlHUD1H4T3B : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUD1H4T3B>& table();

    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    Frost::StaticText* pText2_ = nullptr;
    Frost::StaticText* pText3_ = nullptr;
    Frost::StaticText* pText4_ = nullptr;
    HudButton* pButton0_ = nullptr;
    HudButton* pButton1_ = nullptr;
    HudButton* pButton2_ = nullptr;
};

// AskFlyToHUD: a headline and two texts (all named "infotext") and a button.
class IngameCtrlHUD1T1B : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUD1T1B>& table();

    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    Frost::StaticText* pText2_ = nullptr;
    HudButton* pButton0_ = nullptr;
};

// NetClientProgress: a text, then a progress bar and a button in one row, on ten columns.
class IngameCtrlHUD1T1P1B : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUD1T1P1B>& table();

    // The progress bar's value (percent).
    void setProgress(float value);

    Frost::StaticText* pText0_ = nullptr;
    HudButton* pButton0_ = nullptr;
    Frost::ProgressBar* pProgressBar_ = nullptr;
};

// MultiBrowserHUD's status line: a button, a text across two columns and a button.
class IngameCtrlHUD2B2T : public GuiProduct {
  public:
    // framed: frame style 23 and a movable window; else style 24, fixed.
    void build(const std::string& skinFile, float width, bool framed);
    static const LayoutTable<IngameCtrlHUD2B2T>& table();

    Frost::StaticText* pText0_ = nullptr;
    HudButton* pButton0_ = nullptr;
    HudButton* pButton1_ = nullptr;
};

// BonusSongHUD: two headed blocks of texts and a button.
class IngameCtrlHUDBonusSong : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUDBonusSong>& table();

    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    Frost::StaticText* pText2_ = nullptr;
    Frost::StaticText* pText3_ = nullptr;
    Frost::StaticText* pText4_ = nullptr;
    Frost::StaticText* pText5_ = nullptr;
    Frost::StaticText* pText6_ = nullptr;
    Frost::StaticText* pText7_ = nullptr;
    Frost::StaticText* pText8_ = nullptr;
    HudButton* pButton0_ = nullptr;
};

// CreditsGameHUD: three headlines with their texts and a button.
class IngameCtrlHUDCreditsGame : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUDCreditsGame>& table();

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
    HudButton* pButton0_ = nullptr;
};

// EndGameHUD: two headed blocks of texts and a button.
class IngameCtrlHUDEndGame : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUDEndGame>& table();

    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    Frost::StaticText* pText2_ = nullptr;
    Frost::StaticText* pText3_ = nullptr;
    Frost::StaticText* pText4_ = nullptr;
    Frost::StaticText* pText5_ = nullptr;
    Frost::StaticText* pText6_ = nullptr;
    HudButton* pButton0_ = nullptr;
};

// LearnToRideHUD: a headline, five texts, a check box and a button.
class IngameCtrlHUDTutorial : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width);
    static const LayoutTable<IngameCtrlHUDTutorial>& table();

    Frost::StaticText* pText0_ = nullptr;
    Frost::StaticText* pText1_ = nullptr;
    Frost::StaticText* pText2_ = nullptr;
    Frost::StaticText* pText3_ = nullptr;
    Frost::StaticText* pText4_ = nullptr;
    Frost::StaticText* pText5_ = nullptr;
    HudButton* pButton0_ = nullptr;
    Frost::CheckBox* pCheckBox_ = nullptr;
};
