#include "forms/board_window.h"

#include "platform/colors.h"

#include <QLabel>

namespace forms {

void BoardWindow::setLabelColor(QLabel* label, quint32 color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colors::toQColor(color));
    // The start sets the forty labels' colour three times over, mostly to what they have; working
    // the palette out anew only to find it unchanged costs more than this comparison.
    const QPalette& now = label->palette();
    if (label->testAttribute(Qt::WA_SetPalette) && p == now && p.resolveMask() == now.resolveMask())
        return;
    label->setPalette(p);
}

quint32 BoardWindow::labelColor(const QLabel* label) {
    return colors::fromQColor(label->palette().color(QPalette::WindowText));
}

} // namespace forms
