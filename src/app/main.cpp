#include "app/board_application.h"
#include "app/session.h"
#include "platform/fonts.h"
#include "platform/translations.h"

int main(int argc, char* argv[]) {
    BoardApplication a(argc, argv);
    // The process ends through the panel's quit question only.
    a.setQuitOnLastWindowClosed(false);
    // The windows belong to the menu entry 604.desktop (its name and icon in task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral("604"));
    fonts::installSubstitutions();
    platform::installQtTranslations();
    app::Session session;
    session.start();
    return a.exec();
}
