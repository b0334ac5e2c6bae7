// hy3tool: makes route fare files from CSV and dumps them back; see README.md.
#include "hy3_command.h"

#include "tool_io.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // decodes the arguments as the system does
    return tools::RunOnStandardStreams(app.arguments().mid(1), hy3tool::Run);
}
