#include "options/option_flags.h"

#include "platform/vb_error.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>

namespace opt {

int CheckValue(const QAbstractButton* box) {
    return box->isChecked() ? 1 : 0;
}
void SetCheckValue(QAbstractButton* box, int value) {
    box->setChecked(value != 0);
}
bool IsTicked(const QAbstractButton* box) {
    return CheckValue(box) == 1;
}
void RestoreCheckValue(QAbstractButton* box, int value) {
    if (value != 0 && value != 1)
        vb::raise(vb::InvalidPropertyValue);
    SetCheckValue(box, value);
}

int OptionValue(const QAbstractButton* button) {
    return button->isChecked() ? -1 : 0;
}
bool IsSelected(const QAbstractButton* button) {
    return button->isChecked();
}
void Select(QAbstractButton* button) {
    button->setChecked(true);
}
void SetOptionValue(QAbstractButton* button, int value) {
    if (value != 0) {
        button->setChecked(true);
        return;
    }
    if (!button->isChecked())
        return;
    // An exclusive group keeps one button selected; let go of that for the moment.
    QButtonGroup* group = button->group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = button->autoExclusive();
    if (groupExclusive)
        group->setExclusive(false);
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(autoExclusive);
    if (groupExclusive)
        group->setExclusive(true);
}

int ListIndex(const QComboBox* list) {
    return list->currentIndex();
}
void SetListIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace opt
