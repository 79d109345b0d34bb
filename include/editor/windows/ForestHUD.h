#pragma once
// The forest window: the four numbers of a forest asset (density, maximum trees, maximum and
// minimum gradient) before the asset editor places it; the asset editor also relabels the first
// row to ask for a bonus count. It knows nothing of the asset: Ok and Cancel emit okSignal and
// cancelSignal (and reach the handlers set on it), once per click each; it does not hide itself.

#include "editor/WorldWindows.h"
#include "editor/windows/FormWindow.h"

namespace editorui {

// The window's four numbers in row order.
struct ForestValues {
    float density = 0.0f;
    float maxTrees = 0.0f;
    float maxGradient = 0.0f;
    float minGradient = 0.0f;
};

class ForestHUD : public FormWindow<ForestValues>, public ForestWindow {
  public:
    // Built hidden and not registered.
    ForestHUD();

    // ---- ForestWindow ----
    Frost::FrameWindow* frame() override { return this; }
    void setVisible(bool visible) override;
    std::vector<float> getValues() const override;
    void setFirstLabel(const std::string& label) override;

    Frost::Signal0 okSignal;
    Frost::Signal0 cancelSignal;

  private:
    void onOk();
    void onCancel();
};

} // namespace editorui
