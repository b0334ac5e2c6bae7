// plgtool: checks ticket plug-in files and renders them to pictures; see README.md.
#include "plg_command.h"

#include "platform/fonts.h"
#include "tool_io.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    // Rendering needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    fonts::installSubstitutions();
    return tools::RunOnStandardStreams(app.arguments().mid(1), plgtool::Run);
}
