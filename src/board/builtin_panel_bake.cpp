// Build step: draws the built-in board face and writes its 32-bit pixels, row after row, which the
// program carries as an uncompressed resource. Usage: builtin_panel_bake OUT.rgb32 (run offscreen).
#include "board/builtin_panel.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: builtin_panel_bake OUT.rgb32\n");
        return 2;
    }
    const QImage face = board::RenderBuiltinPanel().convertToFormat(QImage::Format_RGB32);
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    for (int y = 0; y < face.height(); ++y) {
        const qint64 row = qint64{face.width()} * 4;
        if (out.write(reinterpret_cast<const char*>(face.constScanLine(y)), row) != row)
            return 1;
    }
    return out.flush() ? 0 : 1;
}
