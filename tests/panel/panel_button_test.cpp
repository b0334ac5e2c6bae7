// Panel buttons share the style's drawn faces between buttons of one look: each must still be
// drawn exactly as a plain push button in its own state.
#include "panel/panel_button.h"

#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

void colour(QPushButton& b, const QColor& back) {
    QPalette p = b.palette();
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 110, 110));
    b.setPalette(p);
    b.setGeometry(0, 0, 40, 30);
}

QImage drawnPlain(const QColor& back, bool enabled, bool down) {
    QPushButton plain(QStringLiteral("送り"));
    colour(plain, back);
    plain.setEnabled(enabled);
    plain.setDown(down);
    return plain.grab().toImage();
}

struct Step {
    bool enabled;
    bool down;
};

TEST(PanelButton, EachButtonOfOneLookIsDrawnInItsOwnState) {
    // Each case starts with a look of its own, so the first drawing in it is the first of that look.
    const std::vector<Step> cases[] = {
        {{false, false}, {true, false}},
        {{true, false}, {false, false}},
        {{true, false}, {true, true}, {true, false}},
        {{false, false}, {false, false}, {true, true}},
    };
    int hue = 0;
    for (const auto& steps : cases) {
        const QColor back = QColor::fromHsv(hue += 40, 200, 220);
        PanelButton first(QStringLiteral("送り")), second(QStringLiteral("送り"));
        colour(first, back);
        colour(second, back);
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("case with hue " + std::to_string(hue) + ", step " + std::to_string(i));
            // Steps alternate between the two buttons; both have the same colours and size.
            PanelButton& b = i % 2 == 0 ? first : second;
            b.setEnabled(steps[i].enabled);
            b.setDown(steps[i].down);
            EXPECT_EQ(b.grab().toImage(), drawnPlain(back, steps[i].enabled, steps[i].down));
        }
    }
}

} // namespace
