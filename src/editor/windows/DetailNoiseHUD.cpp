#include "editor/windows/DetailNoiseHUD.h"

#include "EditorSkin.h"

namespace editorui {

namespace {

FormSpec<DetailNoiseStruct> detailNoiseSpec()
{
    using D = DetailNoiseStruct;
    // The window holds 288 px of columns: the third column's captions are the widest (German
    // "Verstärkung: ", 86 px) and the value fields need no 50 px. Cancel reaches into the empty
    // third column of its row, as one column held neither "Cancel" nor "Abbrechen".
    FormSpec<D> s{300, 330, 1450, {1412, ""}, {1413, ""}, {100, 46, 104, 38}, 11, {0, 9, 1}, {1, 9, 2}, {}};
    s.rows = {
        {"Octaves.: ", {1414, ""}, kInteger, 0, 0, bind(&D::octaves)},
        {"Amplitude: ", {1415, ""}, kFloat, 0, 1, bind(&D::amplitude)},
        {"Persistance: ", {1416, ""}, kFloat, 0, 2, bind(&D::persistance)},
        {"Base Frequ: ", {1417, ""}, kFloat, 0, 3, bind(&D::basefrequ)},
        {"X Offset: ", {1418, ""}, kFloat, 0, 4, bind(&D::offsetx)},
        {"Y Offset: ", {1419, ""}, kFloat, 0, 5, bind(&D::offsety)},
        // Which field this row is meant for was never settled: it shows and edits nothing.
        {"Radius: ", {1420, ""}, kFloat, 0, 6, {}},
        {"Scale: ", {1421, ""}, kFloat, 0, 7, bind(&D::scale)},
        {"Frac T.: ", {1435, ""}, kInteger, 2, 0, bind(&D::fractype)},
        {"H: ", {1436, ""}, kFloat, 2, 1, bind(&D::H)},
        {"Lacunarity: ", {1437, ""}, kFloat, 2, 2, bind(&D::lacunarity)},
        {"Octaves: ", {1438, ""}, kFloat, 2, 3, bind(&D::foctaves)},
        {"Offset: ", {1439, ""}, kFloat, 2, 4, bind(&D::offset)},
        {"Threshold: ", {1440, ""}, kFloat, 2, 5, bind(&D::threshold)},
        {"Gain: ", {1441, ""}, kFloat, 2, 6, bind(&D::gain)},
        {"FScale: ", {1442, ""}, kFloat, 2, 7, bind(&D::fscale)},
        {"Smooth: ", {0, "Smooth"}, kFloat, 2, 8, bind(&D::smooth)},
    };
    return s;
}

} // namespace

DetailNoiseHUD::DetailNoiseHUD() : FormWindow<DetailNoiseStruct>(detailNoiseSpec())
{
    nameField_ = &widgets_.addField(0, 8);
    nameField_->setText("");
    widgets_.grid->layout(widgets_.panel.get());
    okButton().clicked.connect(this, &DetailNoiseHUD::onOk);
    cancelButton().clicked.connect(this, &DetailNoiseHUD::onCancel);
}

void DetailNoiseHUD::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

std::string DetailNoiseHUD::getName() const
{
    return GlobalMessageDatabase::toAscii(nameField_->text());
}

void DetailNoiseHUD::setHandlers(std::function<void()> ok, std::function<void()> cancel)
{
    okHandler_ = std::move(ok);
    cancelHandler_ = std::move(cancel);
}

void DetailNoiseHUD::onOk()
{
    okClicked.emit();
    if (okHandler_)
        okHandler_();
}

void DetailNoiseHUD::onCancel()
{
    cancelClicked.emit();
    if (cancelHandler_)
        cancelHandler_();
}

} // namespace editorui
