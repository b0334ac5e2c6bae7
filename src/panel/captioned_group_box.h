#pragma once
#include <QEvent>
#include <QGroupBox>
#include <utility>

// A group box with its designed caption, measured when the box is styled, before it is first shown,
// instead of when it is made: the panel is made while the system's font list is still being read,
// and the first text measured would wait for the list (platform/font_list.h). A caption set before
// then (the tape's load names its group) stands.
class CaptionedGroupBox : public QGroupBox {
public:
    CaptionedGroupBox(QString caption, QWidget* parent) : QGroupBox(parent), caption_(std::move(caption)) {}

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Polish && title().isEmpty())
            setTitle(caption_);
        return QGroupBox::event(e);
    }

private:
    QString caption_;
};
