#include "options/option_page_parts.h"

#include "options/color_button.h"
#include "options/wrapping_button.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

namespace opt {

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QRadioButton* radio(const QString& text, QWidget* parent, const QString& name) {
    return named(newWrappingRadioButton(text, parent), name);
}

QCheckBox* check(const QString& text, QWidget* parent, const QString& name) {
    return named(newWrappingCheckBox(text, parent), name);
}

QPushButton* dots(QWidget* parent, const QString& name) {
    auto* b = named(new QPushButton(QStringLiteral("..."), parent), name);
    b->setFixedWidth(28);
    return b;
}

ColorButton* colorButton(QWidget* parent, const QString& name, uint32_t color) {
    auto* b = named(new ColorButton(parent), name);
    b->setFixedSize(40, 22);
    b->setBackColor(color);
    return b;
}

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

QComboBox* numberList(QWidget* parent, const QString& name) {
    auto* c = named(new QComboBox(parent), name);
    c->setFixedWidth(56);
    c->setMaxVisibleItems(15);
    return c;
}

void group(QObject* owner, std::initializer_list<QAbstractButton*> buttons) {
    auto* g = new QButtonGroup(owner);
    g->setExclusive(true);
    for (QAbstractButton* b : buttons)
        g->addButton(b);
}

void keepRoomWhenHidden(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

void showAndEnable(QWidget* w, bool on) {
    w->setEnabled(on);
    w->setVisible(on);
}

QString filterList(std::initializer_list<const char*> fields) {
    QString s;
    for (const char* f : fields)
        s += QString::fromUtf8(f) + QChar(0);
    return s + QChar(0);
}

void frameMargins(QLayout* l) {
    l->setContentsMargins(6, 2, 6, 4);
    l->setSpacing(3);
}

} // namespace opt
