#pragma once
// The program's application object. Handlers trap the errors they expect; an error that still
// reaches the event loop is reported in a message box instead of ending the program. It reads the
// style's frame pictures ahead (platform/style_pictures.h).
#include <QApplication>

class BoardApplication : public QApplication {
public:
    BoardApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
