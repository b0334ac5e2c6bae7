#include "app/mdl604_000.h"

#include "app/forms.h"
#include "board/form1.h"
#include "options/color_button.h"
#include "options/frm_option.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/twips.h"
#include "platform/vb_error.h"

#include <QCheckBox>
#include <QLabel>

namespace mdl604_000 {

void SetDefaults() {
    ::frmOption& option = forms::frmOption();
    option.Check1->setChecked(true);
    for (ColorButton* b : option.Command5)
        b->setBackColor(colors::RGB(205, 209, 134));
    ::Form1& board = forms::Form1();
    const QPixmap builtin = board.imgRes[0]->pixmap();
    board.setPicture(builtin.toImage());
    board.imgRes[1]->setPixmap(builtin);
    board.imgRes[2]->setPixmap(builtin);
}

QString WideNumber(int n, bool leadingZero) {
    QString digits = QString::number(n);
    if (leadingZero && n >= 0 && n <= 9)
        digits.prepend(QLatin1Char('0'));
    QString wide;
    for (const QChar c : digits)
        wide += c.isDigit() ? QChar(0xFF10 + c.digitValue()) : c;
    return wide;
}

void SeirikenNumSet(int16_t style, int16_t leadingZero) {
    ::Form1& board = forms::Form1();
    try {
        QString first;
        switch (style) {
        case 2:
        case 3:
            first = QStringLiteral("な し");
            break;
        case 4:
        case 5:
            first = QStringLiteral("無 券");
            break;
        case 6:
        case 7:
            first = QStringLiteral("券なし");
            break;
        case 8:
        case 9:
            first = QStringLiteral("券無し");
            break;
        default:
            break;
        }
        // Only the face and the size change; the weight stays.
        QLabel* label1 = board.lblSeiriNum[1];
        QFont f = label1->font();
        if (style <= 1) {
            f.setFamily(fonts::family(fonts::kNum5));
            f.setPixelSize(twips::pointsToPixels(12));
        } else {
            f.setFamily(fonts::family(fonts::kPGothic));
            f.setPixelSize(twips::pointsToPixels(11));
            label1->setText(first);
        }
        label1->setFont(f);
        if (style < 0 || style > 11)
            return;
        const bool zero = leadingZero != 0;
        if (style == 0 || style == 1) {
            for (int k = 1; k <= 40; ++k)
                board.lblSeiriNum[k]->setText(WideNumber(style == 0 ? k : k - 1, zero));
        } else {
            const bool odd = style % 2 == 1;
            for (int k = 2; k <= 40; ++k)
                board.lblSeiriNum[k]->setText(WideNumber(odd ? k : k - 1, zero));
        }
    } catch (const vb::Error& e) {
        const QString twoBreaks = QStringLiteral("\r\n\r\n");
        MsgBox(QStringLiteral("エラーです！") + twoBreaks + QStringLiteral("コード：") +
                   QString::number(e.number()) + twoBreaks + QStringLiteral("内容：") + e.description() +
                   twoBreaks + QStringLiteral("モジュール：IniIO-SeirikenNumSet( )"),
               vb::vbCritical | vb::vbOKOnly, QStringLiteral("エラー！"));
    }
}

} // namespace mdl604_000
