#include "platform/fonts.h"

#include "platform/font_list.h"
#include "platform/twips.h"

#include <QGuiApplication>
#include <QHash>

namespace fonts {
namespace {

const QHash<QString, QString>& table() {
    static const QHash<QString, QString> t = {
        {kGothic, QStringLiteral("IPAGothic")},
        {kMincho, QStringLiteral("IPAMincho")},
        {kPGothic, QStringLiteral("IPAPGothic")},
        // The labels' numeral face: the numbers are written with full-width digits, which this
        // face draws evenly.
        {kNum5, QStringLiteral("IPAGothic")},
        {QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")},
        {QStringLiteral("MS Mincho"), QStringLiteral("IPAMincho")},
        {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")},
    };
    return t;
}

} // namespace

void installSubstitutions() {
    for (auto it = table().cbegin(); it != table().cend(); ++it)
        QFont::insertSubstitution(it.key(), it.value());
    // Captions without a face of their own are Japanese: in the Japanese face the windows are
    // designed with they need no search for a face that has their characters, and every window
    // shares one loaded font.
    const QFont common = make(kPGothic, 9);
    QGuiApplication::setFont(common);
    platform::AnswerApplicationFontFirst(common);
}

QString family(const QString& designedFace) {
    return table().value(designedFace, designedFace);
}

QFont make(const QString& designedFace, double points, bool bold) {
    QFont f(family(designedFace));
    f.setPixelSize(twips::pointsToPixels(points));
    f.setBold(bold);
    return f;
}

} // namespace fonts
