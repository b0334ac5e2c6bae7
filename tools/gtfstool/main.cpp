// gtfstool: lists the routes of an open-data feed and makes one into the board's files; see README.md.
#include "gtfs_command.h"

#include "tool_io.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // decodes the arguments as the system does
    return tools::RunOnStandardStreams(app.arguments().mid(1), gtfstool::Run);
}
