/*
 * Sets up the forest form, four number fields on the shared FormWindow, and passes its OK and
 * Cancel clicks on to listeners. The row table binds each field to a ForestValues member, and
 * getValues reads the fields into such a record. Neither click handler hides the window itself.
 */
#include "editor/windows/ForestHUD.h"

#include "EditorSkin.h"

namespace editorui {

namespace {

FormSpec<ForestValues> forestSpec()
{
    using F = ForestValues;
    FormSpec<F> s{250, 180, 1450, {1412, ""}, {1413, ""}, {150, 100}, 5, {0, 4, 1}, {1, 4, 1}, {}};
    s.rows = {
        {"Density: ", {0, "Density"}, kFloat, 0, 0, bind(&F::density)},
        {"Max Trees: ", {0, "Max Trees"}, kFloat, 0, 1, bind(&F::maxTrees)},
        {"Max Gradient: ", {0, "Max Gradient"}, kFloat, 0, 2, bind(&F::maxGradient)},
        {"Min Gradient: ", {0, "Min Gradient"}, kFloat, 0, 3, bind(&F::minGradient)},
    };
    return s;
}

} // namespace

ForestHUD::ForestHUD() : FormWindow<ForestValues>(forestSpec())
{
    okButton().clicked.connect(this, &ForestHUD::onOk);
    cancelButton().clicked.connect(this, &ForestHUD::onCancel);
}

void ForestHUD::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

std::vector<float> ForestHUD::getValues() const
{
    // Callers get bare floats, so the order is part of the contract: density, maxTrees,
    // maxGradient, minGradient.
    ForestValues values;
    FormWindow::getValues(values);
    return {values.density, values.maxTrees, values.maxGradient, values.minGradient};
}

void ForestHUD::setFirstLabel(const std::string& label)
{
    caption(0).setText(GlobalMessageDatabase::toUnicode(label));
}

void ForestHUD::onOk()
{
    // Signal listeners run before the callback, which may be unset.
    okSignal.emit();
    if (ok_)
        ok_();
}

void ForestHUD::onCancel()
{
    cancelSignal.emit();
    if (cancel_)
        cancel_();
}

} // namespace editorui
