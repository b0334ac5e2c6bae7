#pragma once
// Buttons of the options dialog whose captions wrap instead of being cut: the long captions of the
// pages stay whole and on the control itself.
#include <QString>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace opt {

// A check or option button whose caption wraps onto further lines when its row is too narrow; the
// whole caption is its hit area.
QRadioButton* newWrappingRadioButton(const QString& text, QWidget* parent);
QCheckBox* newWrappingCheckBox(const QString& text, QWidget* parent);

// A push button whose caption breaks where it has a run of full-width blanks, each line centred:
// the page buttons keep their two-line captions, blanks included, as their text.
QPushButton* newWrappingPushButton(const QString& text, QWidget* parent);

} // namespace opt
