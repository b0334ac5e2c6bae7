#pragma once
// File tests and reads, failing with the program's file error numbers.
#include <QByteArray>
#include <QString>

namespace platform {

// True when the pattern (wildcards * and ? allowed in the file name part) matches at least one
// ordinary, non-hidden file. A folder, a hidden file or an empty text matches nothing.
bool FileExists(const QString& pattern);

// The ordinary file the path names: the path itself when it is one, else the one file in its folder
// whose name matches ignoring letter case (users bring files named where case does not matter).
// Empty when there is none, more than one, or the match is no regular file (a FIFO, a device).
QString ResolveRegularFile(const QString& path);

// Opens the path for reading and closes it at once; raises 53 (missing file), 76 (missing folder),
// 75 (no access, a folder) and the other file errors as the open fails.
void CheckOpenForInput(const QString& path);

// Replaces the file with the bytes: they go to a new file in the same folder, which is flushed to
// disk and then renamed over the old one, so a failure at any point leaves the old file whole.
// Raises the file errors (61 for a full disk, 75/76 for a bad folder, 57 for device trouble).
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Opens a file for sequential binary reading; every failure raises the matching file error, and a
// read past the end raises 62.
class BinaryReader {
public:
    explicit BinaryReader(const QString& path);
    ~BinaryReader();
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    void read(char* into, qsizetype size);
    qint16 readInt16();
    quint16 readUInt16();
    QByteArray readBytes(qsizetype size);
    void close();

private:
    void fill();

    int fd_ = -1;
    char buffer_[16384];
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    bool eof_ = false;
};

} // namespace platform
