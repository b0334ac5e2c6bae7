#pragma once
// The plgtool command line, apart from main() so that the tests can run it on buffers. Needs a
// QGuiApplication for the faces.
#include <QIODevice>
#include <QStringList>

namespace plgtool {

// Runs one command (the arguments after the program name). Returns 0 on success, 1 when the plug-in
// is at fault or the picture cannot be written (the message goes to err) and 2 for a command line it
// does not understand.
int Run(const QStringList& args, QIODevice& out, QIODevice& err);

} // namespace plgtool
