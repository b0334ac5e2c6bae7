// The start-up anchor: a bare Qt program that opens two windows of the board's and the panel's
// sizes (the board borderless, the panel with a caption and one labelled button, so that it finds
// and loads a font as any window with text does), paints them and exits, with nothing of the
// program in it.
#include "bench/painted_watch.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

namespace {

class Plain : public QWidget {
public:
    explicit Plain(QColor c) : colour_(c) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication a(argc, argv);
    a.setQuitOnLastWindowClosed(false);
    Plain board(Qt::gray), panel(Qt::lightGray);
    board.setWindowFlags(Qt::FramelessWindowHint);
    board.setFixedSize(711, 227);
    panel.setFixedSize(353, 173);
    panel.setWindowTitle(QStringLiteral("集中操作盤"));
    QLabel caption(QStringLiteral("系統"), &panel);
    caption.setGeometry(8, 8, 80, 20);
    QPushButton button(QStringLiteral("リセット"), &panel);
    button.setGeometry(98, 34, 44, 108);
    PaintedWatch watch;
    watch.expect(&board);
    watch.expect(&panel);
    board.show();
    panel.show();
    if (a.exec() != 0)
        return 1;
    // Ends at once, as the program does, so that neither side pays for tearing windows down.
    std::fflush(nullptr);
    std::_Exit(watch.allPainted() ? 0 : 2);
}
