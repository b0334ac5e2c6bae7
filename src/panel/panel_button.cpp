#include "panel/panel_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <list>

namespace {

// One palette object per set of colours seen; a copy shares the object, and so its identity. The
// colour group in use (enabled, disabled, inactive) is the button's own: it is no part of the
// comparison, nor of the object.
QPalette shared(const QPalette& palette) {
    static std::list<QPalette> looks;
    QPalette look;
    auto it = std::find(looks.begin(), looks.end(), palette);
    if (it != looks.end()) {
        look = *it;
    } else {
        looks.push_back(palette);
        look = looks.back();
    }
    look.setCurrentColorGroup(palette.currentColorGroup());
    return look;
}

} // namespace

void PanelButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette = shared(option.palette);
    p.drawControl(QStyle::CE_PushButton, option);
}
