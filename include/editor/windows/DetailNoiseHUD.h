#pragma once
// The form of one detail noise: its octaves, amplitude, persistence, base frequency, offsets
// and scale, the parameters of its fractal part, and an optional name under which the noise
// also becomes a detail-noise type. It knows nothing of the editor: it fills, reads back, gives
// the name and emits okClicked and cancelClicked, once per click each.

#include "editor/EditorWindows.h"
#include "editor/windows/FormWindow.h"

#include "data/DetailNoiseStruct.h"

namespace editorui {

class DetailNoiseHUD : public FormWindow<DetailNoiseStruct>, public DetailNoiseWindow {
  public:
    // Built hidden and not registered.
    DetailNoiseHUD();

    Frost::FrameWindow* frame() override { return this; }
    void setVisible(bool visible) override;
    // The Radius row and the name are left as they are.
    void setValues(const DetailNoiseStruct& noise) override { FormWindow::setValues(noise); }
    // Fields the form does not map keep their values.
    void getValues(DetailNoiseStruct& noise) override { FormWindow::getValues(noise); }
    std::string getName() const override;
    void setHandlers(std::function<void()> ok, std::function<void()> cancel) override;

    Frost::EditField& nameField() { return *nameField_; }

    Frost::Signal0 okClicked;
    Frost::Signal0 cancelClicked;

  private:
    void onOk();
    void onCancel();

    Frost::EditField* nameField_ = nullptr;
    std::function<void()> okHandler_;
    std::function<void()> cancelHandler_;
};

} // namespace editorui
