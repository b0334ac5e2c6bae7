#include "options/option_flags.h"

#include <QAbstractButton>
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

int OptionValue(const QAbstractButton* button) {
    return button->isChecked() ? -1 : 0;
}
bool IsSelected(const QAbstractButton* button) {
    return button->isChecked();
}
void Select(QAbstractButton* button) {
    button->setChecked(true);
}

int ListIndex(const QComboBox* list) {
    return list->currentIndex();
}
void SetListIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace opt
