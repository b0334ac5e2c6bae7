// plgtool: checks ticket plug-in files and renders them to pictures; see README.md.
#include "plg_command.h"

#include "platform/fonts.h"

#include <QFile>
#include <QGuiApplication>

int main(int argc, char** argv) {
    // Rendering needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    fonts::installSubstitutions();
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const int status = plgtool::Run(app.arguments().mid(1), out, err);
    out.flush();
    return status;
}
