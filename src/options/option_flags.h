#pragma once
// The option store's flag conventions, in one place: an option button reads -1 when selected and 0
// when not, a check box 1 when ticked and 0 when not, a list position counts from 0 with -1 for none.
class QAbstractButton;
class QCheckBox;
class QComboBox;

namespace opt {

// Check boxes, also those drawn as push-on/push-off buttons.
int CheckValue(const QAbstractButton* box);
void SetCheckValue(QAbstractButton* box, int value); // non-zero ticks it
bool IsTicked(const QAbstractButton* box);           // value 1
// A saved value: 0 or 1, anything else a value the box cannot take (raises 380).
void RestoreCheckValue(QAbstractButton* box, int value);

int OptionValue(const QAbstractButton* button);
bool IsSelected(const QAbstractButton* button);
void Select(QAbstractButton* button);
// Non-zero selects the button; 0 deselects it, also when that leaves its group with none selected.
void SetOptionValue(QAbstractButton* button, int value);

int ListIndex(const QComboBox* list);
void SetListIndex(QComboBox* list, int index); // -1 (or anything outside the list) clears the selection

} // namespace opt
