#pragma once
// The program's application object. Handlers trap the errors they expect; an error that still
// reaches the event loop is reported in a message box instead of ending the program. It reads the
// style's frame pictures ahead (platform/style_pictures.h) and the system's font list alongside the
// start-up (platform/font_list.h).
#include "platform/font_list.h"

#include <QApplication>
#include <memory>

class BoardApplication : public QApplication {
public:
    BoardApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    // Started before the toolkit's application object; gone before it.
    std::unique_ptr<platform::FontListReader> fontList_;
};
