#pragma once
// The error type of the program: a run-time error number (53 file not found, 380 invalid property
// value...) with a Japanese description.
// Handlers trap it and show the number and/or the description, as the messages of the board expect.
#include <QString>
#include <exception>
#include <string>

namespace vb {

enum ErrorNumber : int {
    InvalidProcedureCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    FileAlreadyExists = 58,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    BadRecordNumber = 63,
    BadFileName = 64,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccessError = 75,
    PathNotFound = 76,
    ControlArrayElementMissing = 340,
    InvalidPropertyValue = 380,
    InvalidPicture = 481,
};

class Error : public std::exception {
public:
    explicit Error(int number);
    Error(int number, QString description);

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }
    // What a trapped error shows: "エラー Code:" with the number, a line break, "内容:" and the
    // description.
    QString message() const;

    // Our own Japanese wording for each number; unknown numbers get a generic text.
    static QString describe(int number);

private:
    int number_;
    QString description_;
    std::string what_;
};

[[noreturn]] void raise(int number);

// Maps an errno value from a failed open/read onto the file error numbers.
int fileErrorFromErrno(int err, bool parentFolderExists);

} // namespace vb
