#pragma once
// Layouts that build their elements in a loop and hand them out by index: a row pattern
// repeated for a number of rows (text, text, button or slider, text), or a number of like
// elements spread over a grid. Captions start empty; the owner sets the texts, connects the
// signals, places, shows and hides the window. The lists refer to elements the product owns.

#include "ui/hud/GuiProduct.h"

#include <string>
#include <vector>

namespace Frost {
class CheckBox;
class Slider;
class StaticText;
} // namespace Frost

// Rows of 3 + 1 + 3 + 1 of eight columns: a wide left text "txt_0_<row>", a narrow right text
// "txt_1_<row>", the row's control "<control>_2_<row>" and a trailing text "textname3" that no
// list keeps. framed: style 23 and movable, else 24. rows <= 0 builds no row.
class RepeatedRowsLayout : public GuiProduct {
  public:
    static constexpr int kColumns = 8;
    // Text k (0 left, 1 right) of a row; null with one log line outside the built rows or k.
    Frost::StaticText* getText(int k, int row) const;
    std::size_t rowCount() const { return rowTexts_.size(); }

  protected:
    // Builds the rows; makeControl adds the row's control at (row, column 4) with span 3.
    template <class MakeControl>
    void buildRows(const std::string& skinFile, float width, int rows, bool framed, MakeControl makeControl);
    // Logs a refused index for the named look-up.
    void logOutOfRange(const char* what, int index) const;

    std::vector<std::vector<Frost::StaticText*>> rowTexts_;
};

// InputSettingsHUD's key rows: text, text, button, text.
class IngameCtrlHUD2T1BN : public RepeatedRowsLayout {
  public:
    void build(const std::string& skinFile, float width, int rows, bool framed);
    // The row's button; null with one log line outside the built rows.
    HudButton* getButton(int row) const;
    std::vector<HudButton*> buttons_;
};

// InputSettingsHUD's sensitivity rows: text, text, slider, text.
class IngameCtrlHUD2T1SN : public RepeatedRowsLayout {
  public:
    void build(const std::string& skinFile, float width, int rows, bool framed);
    // The row's slider; null with one log line outside the built rows.
    Frost::Slider* getSlider(int row) const;
    std::vector<Frost::Slider*> sliders_;
};

// count like elements named "btn_<row>_<column>" over `rows` rows (below 1: one row) of
// ceil(count / rows) columns, row by row; every element made is listed. getX(i): null when the
// list is empty, element 0 for i below 1 or beyond the list.
class IngameCtrlHUDNB : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width, int count, int rows, bool framed);
    HudButton* getButton(int index) const;
    std::vector<HudButton*> buttons_;
};

class IngameCtrlHUDNC : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width, int count, int rows, bool framed);
    Frost::CheckBox* getCheckBox(int index) const;
    std::vector<Frost::CheckBox*> checkBoxes_;
};

class IngameInfoHUDNT : public GuiProduct {
  public:
    void build(const std::string& skinFile, float width, int count, int rows, bool framed);
    Frost::StaticText* getText(int index) const;
    std::vector<Frost::StaticText*> texts_;
};
