// hy3tool: makes route fare files from CSV and dumps them back; see README.md.
#include "hy3_command.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // decodes the arguments as the system does
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const int status = hy3tool::Run(app.arguments().mid(1), out, err);
    out.flush();
    return status;
}
