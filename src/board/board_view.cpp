#include "board/board_view.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cmath>

namespace board {
namespace {
const QString kZoomKey = QStringLiteral("board/zoom");
} // namespace

QPointF ViewPlacement::toFace(QPointF window) const {
    return (window - QPointF(origin)) / factor;
}

QPoint ViewPlacement::facePixel(QPointF window) const {
    const QPointF f = toFace(window);
    return QPoint(static_cast<int>(std::floor(f.x())), static_cast<int>(std::floor(f.y())));
}

QRect ViewPlacement::toWindow(const QRect& face) const {
    return QRect(origin + face.topLeft() * factor, face.size() * factor);
}

int ClampZoom(int factor) {
    return factor >= kMinZoom && factor <= kMaxZoom ? factor : kMinZoom;
}

ViewPlacement Enlarged(int factor) {
    return {ClampZoom(factor), QPoint(0, 0)};
}

ViewPlacement FullScreenPlacement(QSize area) {
    const int fit = std::min(area.width() / kFaceSize.width(), area.height() / kFaceSize.height());
    const int factor = std::max(1, fit);
    const QSize used = kFaceSize * factor;
    return {factor, QPoint((area.width() - used.width()) / 2, (area.height() - used.height()) / 2)};
}

int ReadZoom(const QString& path) {
    if (!QFileInfo(path).isFile())
        return kMinZoom;
    QSettings file(path, QSettings::IniFormat);
    bool ok = false;
    const int factor = file.value(kZoomKey).toInt(&ok);
    return ok ? ClampZoom(factor) : kMinZoom;
}

bool WriteZoom(const QString& path, int factor) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kZoomKey, ClampZoom(factor));
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace board
