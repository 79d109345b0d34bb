#pragma once
// The editor's form for a noise distribution: where noise-placed things may appear (minimum and
// maximum steepness, height, quadrant, radius, a clamp range) and the noise parameters (totals,
// octaves, amplitude, persistence, base frequency, scale). Eleven labelled rows of edit fields
// and a row of three buttons (Ok, Cancel, Clear), built from the skin's looks.
//
// The owner builds it once with "../Media/skin/data/Default.xml" and 250, fills it from a
// record (setValues), shows it, reads the record back (getValues) when the player confirms,
// connects the three buttons' pressedOnce to its own slots, and calls shutDown before deleting
// it. Main thread only.

#include "ui/hud/GuiProduct.h"

#include <string>

namespace Frost {
class EditField;
class StaticText;
} // namespace Frost

// The distribution record the form edits (owned by the caller); each maximum before its minimum.
struct NoiseDistributionParams {
    float maxSteepness = 1.0f;
    float minSteepness = 0.1f;
    float maxHeight = 5000.0f;
    float minHeight = 0.0f;
    float maxQuadrant = 3.141f;
    float minQuadrant = -3.141f;
    float maxRadius = 5656.0f;
    float minRadius = 0.0f;
    float maxClamp = 0.4f;
    float minClamp = 0.2f;
    float totals = 0.0f;
    float octaves = 1.0f;
    float amplitude = 1.0f;
    float persistence = 1.0f;
    float baseFrequency = 1.0f;
    float scale = 1.0f;
};

class NoiseDistributionHUD : public GuiProduct {
  public:
    static constexpr const char* kSkinFile = "../Media/skin/data/Default.xml";
    static constexpr float kWidth = 250.0f;
    static constexpr int kColumns = 5;

    // Makes the window (framed, not movable), the rows and the buttons, cooks it and puts it on
    // the screen hidden.
    void build(const std::string& skinFile, float width);
    void show();
    void hide();
    void setPosition(int x, int y);

    // Writes all 16 values into their fields, each as a stream writes a float by default (six
    // significant digits, no trailing zeros: 0.1, 5000, -3.141).
    void setValues(const NoiseDistributionParams& params);
    // Reads the 15 fields from maxSteepness to baseFrequency back into the record, each parsed as
    // atof does (leading blanks skipped, the longest number at the start, 0 when there is none);
    // the record's scale is left as it is, so the caller's scale reaches the editor whatever the
    // field shows.
    void getValues(NoiseDistributionParams& params) const;

    // Replaces the caption of a labelled row (0 = steepness .. 10 = scale) with plain text; a row
    // outside that range or before build is ignored.
    void setRowLabel(int row, const std::string& text);

    // Row labels, top to bottom.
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
    Frost::EditField* pMinSteepness_ = nullptr;
    Frost::EditField* pMaxSteepness_ = nullptr;
    Frost::EditField* pMinHeight_ = nullptr;
    Frost::EditField* pMaxHeight_ = nullptr;
    Frost::EditField* pMinQuadrant_ = nullptr;
    Frost::EditField* pMaxQuadrant_ = nullptr;
    Frost::EditField* pMinRadius_ = nullptr;
    Frost::EditField* pMaxRadius_ = nullptr;
    Frost::EditField* pMinClamp_ = nullptr;
    Frost::EditField* pMaxClamp_ = nullptr;
    Frost::EditField* pTotals_ = nullptr;
    Frost::EditField* pOctaves_ = nullptr;
    Frost::EditField* pAmplitude_ = nullptr;
    Frost::EditField* pPersistence_ = nullptr;
    Frost::EditField* pBaseFrequency_ = nullptr;
    Frost::EditField* pScale_ = nullptr;
    HudButton* pOkButton_ = nullptr;
    HudButton* pCancelButton_ = nullptr;
    HudButton* pClearButton_ = nullptr;
};
