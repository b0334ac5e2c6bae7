#pragma once
// What the command-line tools share: their commands take the output and error streams as devices
// (so tests run them in memory), and main() hands them the process's own.
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace tools {

// One line of text, in UTF-8.
inline void Say(QIODevice& to, const QString& text) {
    to.write((text + QLatin1Char('\n')).toUtf8());
}

// "TOOL: PROBLEM" and the usage text on the error stream; the exit status of a wrong command line.
inline int Usage(QIODevice& err, const char* tool, const QString& problem, const char* usage) {
    Say(err, QLatin1String(tool) + QStringLiteral(": ") + problem);
    err.write(usage);
    return 2;
}

// Runs a command on standard output and standard error (unbuffered), and returns its exit status.
template <typename Command> int RunOnStandardStreams(const QStringList& arguments, Command run) {
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const int status = run(arguments, out, err);
    out.flush();
    return status;
}

} // namespace tools
