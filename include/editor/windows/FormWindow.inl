// Template bodies of FormWindow.h.
#pragma once

#include "editor/windows/FieldText.h"
#include "services/GlobalMessageDatabase.h"

#include <cmath>
#include <type_traits>

namespace editorui {

template <class Record, class T> FieldBinding<Record> bind(T Record::*member, bool truncated)
{
    FieldBinding<Record> b;
    if constexpr (std::is_integral_v<T>) {
        b.show = [member](const Record& r) { return intText(static_cast<long>(r.*member)); };
        b.read = [member](Record& r, const std::string& text) { r.*member = readInt<T>(text); };
    } else {
        if (truncated)
            b.show = [member](const Record& r) { return intText(static_cast<long>(std::trunc(r.*member))); };
        else
            b.show = [member](const Record& r) { return floatText(static_cast<double>(r.*member)); };
        b.read = [member](Record& r, const std::string& text) {
            // A finite double can still leave a float's range: that reads 0 too.
            const T value = static_cast<T>(readFloat(text));
            r.*member = std::isfinite(value) ? value : T(0);
        };
    }
    return b;
}

template <class Record>
FormWindow<Record>::FormWindow(const FormSpec<Record>& spec)
    : Frost::FrameWindow(Frost::Rectangle(300, 90, 600, 390), nullptr, ""),
      widgets_(*this, spec.title, spec.width, spec.height, spec.columns, spec.rowCount)
{
    for (const FormRow<Record>& row : spec.rows) {
        widgets_.addRow(row.initialCaption, row.editText, row.column, row.row);
        bindings_.push_back(row.field);
    }
    widgets_.addButtons(spec.okCell, spec.cancelCell);
    widgets_.finish();
    setCaption(widgets_.ok, spec.ok);
    setCaption(widgets_.cancel, spec.cancel);
    for (size_t i = 0; i < spec.rows.size(); ++i)
        setCaption(*widgets_.captions[i], spec.rows[i].caption);
}

template <class Record> FormWindow<Record>::~FormWindow() = default;

template <class Record> void FormWindow<Record>::setValues(const Record& record)
{
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].show)
            widgets_.fields[i]->setText(GlobalMessageDatabase::toUnicode(bindings_[i].show(record)));
}

template <class Record> void FormWindow<Record>::getValues(Record& record) const
{
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].read)
            bindings_[i].read(record, GlobalMessageDatabase::toAscii(widgets_.fields[i]->text()));
}

} // namespace editorui
