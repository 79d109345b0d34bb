#pragma once
// The four forms of a terrain set's parameter records: FractalHUD (FractalStruct), ErosionHUD
// (ErosionStruct), FilterHUD (FilterStruct) and MeshHUD (MeshStruct). The terrain-set editor
// fills one from the current set and shows it; OK hands over to the editor's apply operation,
// which reads the form back into the set and hides it; Cancel only hides it. No form touches a
// record's `enabled` flag, the live terrain or a file.

#include "editor/EditorComponents.h"
#include "editor/EditorWindows.h"
#include "editor/windows/FormWindow.h"

#include "data/TerrainStruct.h"

namespace editorui {

template <class Record> class TerrainParameterHUD : public FormWindow<Record>, public TerrainParameterWindow<Record> {
  public:
    using Apply = void (EditorTerrain::*)();
    // Built hidden and not registered: the owner registers it.
    TerrainParameterHUD(EditorTerrain* owner, const FormSpec<Record>& spec, Apply apply);

    Frost::FrameWindow* frame() override { return this; }
    void setVisible(bool visible) override;
    void setValues(const Record& record) override { FormWindow<Record>::setValues(record); }
    void getValues(Record& record) override { FormWindow<Record>::getValues(record); }

    // OK's click: the owner's apply operation.
    void onOk();
    // Cancel's click: hides the form; the typed text stays until the form is filled again.
    void onCancel();

  private:
    EditorTerrain* owner_;
    Apply apply_;
};

class FractalHUD : public TerrainParameterHUD<FractalStruct> {
  public:
    explicit FractalHUD(EditorTerrain* owner);
};

class ErosionHUD : public TerrainParameterHUD<ErosionStruct> {
  public:
    explicit ErosionHUD(EditorTerrain* owner);
};

class FilterHUD : public TerrainParameterHUD<FilterStruct> {
  public:
    explicit FilterHUD(EditorTerrain* owner);
};

class MeshHUD : public TerrainParameterHUD<MeshStruct> {
  public:
    explicit MeshHUD(EditorTerrain* owner);
};

} // namespace editorui
