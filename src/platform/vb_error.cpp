#include "platform/vb_error.h"

#include <cerrno>

namespace vb {

Error::Error(int number) : Error(number, describe(number)) {}

Error::Error(int number, QString description)
    : number_(number), description_(std::move(description)),
      what_(QStringLiteral("%1: %2").arg(number).arg(description_).toStdString()) {}

QString Error::message() const {
    return QStringLiteral("エラー Code:%1\r\n内容:%2").arg(number_).arg(description_);
}

QString Error::describe(int number) {
    switch (number) {
    case InvalidProcedureCall:
        return QStringLiteral("プロシージャの呼び出し、または引数が不正です。");
    case Overflow:
        return QStringLiteral("オーバーフローしました。");
    case OutOfMemory:
        return QStringLiteral("メモリが不足しています。");
    case SubscriptOutOfRange:
        return QStringLiteral("インデックスが有効範囲にありません。");
    case TypeMismatch:
        return QStringLiteral("型が一致しません。");
    case BadFileNameOrNumber:
        return QStringLiteral("ファイル名または番号が不正です。");
    case FileNotFound:
        return QStringLiteral("ファイルが見つかりません。");
    case BadFileMode:
        return QStringLiteral("ファイル モードが不正です。");
    case FileAlreadyOpen:
        return QStringLiteral("ファイルは既に開かれています。");
    case DeviceIoError:
        return QStringLiteral("デバイス I/O エラーです。");
    case FileAlreadyExists:
        return QStringLiteral("既に同名のファイルが存在しています。");
    case DiskFull:
        return QStringLiteral("ディスクの空き容量が不足しています。");
    case InputPastEndOfFile:
        return QStringLiteral("ファイルの終わりを越えて読み込もうとしました。");
    case BadRecordNumber:
        return QStringLiteral("レコード番号が不正です。");
    case BadFileName:
        return QStringLiteral("ファイル名が不正です。");
    case DeviceUnavailable:
        return QStringLiteral("デバイスが準備されていません。");
    case PermissionDenied:
        return QStringLiteral("書き込みできません。");
    case DiskNotReady:
        return QStringLiteral("ディスクが準備されていません。");
    case PathFileAccessError:
        return QStringLiteral("パス名が無効です。");
    case PathNotFound:
        return QStringLiteral("パスが見つかりません。");
    case ControlArrayElementMissing:
        return QStringLiteral("コントロール配列の要素が存在しません。");
    case InvalidPropertyValue:
        return QStringLiteral("プロパティの値が不正です。");
    case InvalidPicture:
        return QStringLiteral("ピクチャが不正です。");
    default:
        return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
    }
}

void raise(int number) {
    throw Error(number);
}

int fileErrorFromErrno(int err, bool parentFolderExists) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return parentFolderExists ? FileNotFound : PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return PathFileAccessError;
    case ENOSPC:
        return DiskFull;
    case EROFS:
        return PermissionDenied;
    case EIO:
        return DeviceIoError;
    case ENXIO:
    case ENODEV:
        return DeviceUnavailable;
    case ENOMEM:
        return OutOfMemory;
    default:
        return PathFileAccessError;
    }
}

} // namespace vb
