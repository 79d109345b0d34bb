/*
 * Replaces the editor's terrain, world and race operations with recorders that only append the
 * called method's name to a list, and adds helpers that move text in and out of toolkit windows. A
 * test makes one CallLog, hands it to a recorder, gives the recorder to a window as its owner,
 * clicks, and compares the list with the names it expects. Recorders sharing a log write into the
 * same list, so the order of calls across them is kept. The log is held by reference and has to
 * outlive the recorders.
 */
#pragma once
// Shared pieces of the editor-window tests: the dialog tests' toolkit fixture, editors that
// record which of their operations the windows call, and typing into an edit field.

#include "../../ui/dialogs/DialogTestSupport.h"

#include "editor/EditorComponents.h"

#include "frostgui/core/EditField.h"

#include <string>
#include <vector>

namespace editortest {

using dialogtest::bytePairs;
using dialogtest::isShown;

// Every editor operation the windows may call, recorded by name.
struct CallLog {
    std::vector<std::string> calls;
};

class RecordingTerrain : public EditorTerrain {
  public:
    // The strings pushed below are what tests compare against, so a renamed operation needs its
    // string and the expectations changed together.
    explicit RecordingTerrain(CallLog& log) : log_(log) {}
    void hideAll() override { log_.calls.push_back("hideAll"); }
    void newTerrainSet() override { log_.calls.push_back("newTerrainSet"); }
    void chooseTerrainSetToLoad() override { log_.calls.push_back("chooseTerrainSetToLoad"); }
    void chooseTerrainSetToDelete() override { log_.calls.push_back("chooseTerrainSetToDelete"); }
    void addNoise() override { log_.calls.push_back("addNoise"); }
    void openErosion() override { log_.calls.push_back("openErosion"); }
    void openMesh() override { log_.calls.push_back("openMesh"); }
    void openFilter() override { log_.calls.push_back("openFilter"); }
    void openFractal() override { log_.calls.push_back("openFractal"); }
    void applyDetailNoises() override { log_.calls.push_back("applyDetailNoises"); }
    void rebuildContour() override { log_.calls.push_back("rebuildContour"); }
    void rebuildPostProcess() override { log_.calls.push_back("rebuildPostProcess"); }
    void buildHeightFieldCache() override { log_.calls.push_back("buildHeightFieldCache"); }
    void buildCollisionCache() override { log_.calls.push_back("buildCollisionCache"); }
    void save() override { log_.calls.push_back("save"); }
    void saveAs() override { log_.calls.push_back("saveAs"); }
    void applyFractal() override { log_.calls.push_back("applyFractal"); }
    void applyErosion() override { log_.calls.push_back("applyErosion"); }
    void applyFilter() override { log_.calls.push_back("applyFilter"); }
    void applyMesh() override { log_.calls.push_back("applyMesh"); }

  private:
    CallLog& log_;
};

class RecordingWorld : public EditorWorld {
  public:
    explicit RecordingWorld(CallLog& log) : log_(log) {}
    void openNewWorldDialog() override { log_.calls.push_back("openNewWorldDialog"); }
    void openLoadWorldList() override { log_.calls.push_back("openLoadWorldList"); }
    void openDeleteWorldList() override { log_.calls.push_back("openDeleteWorldList"); }

  private:
    CallLog& log_;
};

class RecordingRace : public EditorRace {
  public:
    explicit RecordingRace(CallLog& log) : log_(log) {}
    void newRace() override { log_.calls.push_back("newRace"); }
    void chooseRaceToOpen() override { log_.calls.push_back("chooseRaceToOpen"); }
    void chooseRaceToDelete() override { log_.calls.push_back("chooseRaceToDelete"); }

  private:
    CallLog& log_;
};

// What a user leaves in a field after selecting everything and typing.
inline void typeInto(Frost::EditField& field, const std::string& text)
{
    // Replaces the whole text in one step instead of sending keys, so an empty string leaves the
    // field empty.
    field.setText(bytePairs(text));
}

inline std::string shownText(const Frost::Window& window)
{
    // Converted to a plain string so that it can be compared with a literal such as "0.25".
    return GlobalMessageDatabase::toAscii(window.text());
}

inline std::string tableText(int id)
{
    // Returned unconverted, so it is compared with a window's text() and not with shownText().
    return GlobalMessageDatabase::instance()->getMessage(id);
}

} // namespace editortest
