#pragma once
// The small parts the options dialog's pages are made of, named as the tests find them.
#include "platform/object_names.h"

#include <QString>
#include <cstdint>
#include <initializer_list>

class ColorButton;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QObject;
class QPushButton;
class QRadioButton;
class QWidget;

namespace opt {

using platform::indexed;
using platform::named;

// Captions that wrap.
QLabel* wrapped(const QString& text, QWidget* parent);
QRadioButton* radio(const QString& text, QWidget* parent, const QString& name);
QCheckBox* check(const QString& text, QWidget* parent, const QString& name);
// The narrow "..." button beside a field that opens a picker.
QPushButton* dots(QWidget* parent, const QString& name);
ColorButton* colorButton(QWidget* parent, const QString& name, uint32_t color);
QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent);
// A narrow list of numbers.
QComboBox* numberList(QWidget* parent, const QString& name);
// One exclusive choice among the buttons.
void group(QObject* owner, std::initializer_list<QAbstractButton*> buttons);
// Frames that appear and disappear keep their room, so the rest of the page does not move.
void keepRoomWhenHidden(QWidget* w);
void showAndEnable(QWidget* w, bool on);
// A file-picker filter: label, pattern, ..., each ended by a NUL, the list by one more.
QString filterList(std::initializer_list<const char*> fields);
// The spacing inside a frame.
void frameMargins(QLayout* l);

// A layout with no margins and the pages' spacing.
template <typename L> L* tight(L* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return layout;
}

} // namespace opt
