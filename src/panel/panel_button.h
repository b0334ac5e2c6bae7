#pragma once
// A push button of the panel, drawn as any push button is. The style keeps the faces it has drawn,
// keyed by the palette object's identity; every button has a palette object of its own, so ten keys
// of one colour and size would each draw the same face. Buttons that look alike hand the style one
// shared palette object with their colours, and the face is drawn once.
#include <QPushButton>

class PanelButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override;
};
