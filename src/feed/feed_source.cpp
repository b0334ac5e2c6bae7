#include "feed/feed_source.h"

#include "feed/feed_error.h"
#include "feed/libzip.h"
#include "platform/file_access.h"
#include "platform/vb_error.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace feed {
namespace {

QString tooLarge(const Limits& limits) {
    return QStringLiteral("the table is larger than %1 MB uncompressed; the feed is refused")
        .arg(limits.maxTableBytes / (1 << 20));
}

// Counts what passes through, so that the cap holds whatever the zip's directory claims.
class CappedStream : public ByteStream {
public:
    CappedStream(std::unique_ptr<ByteStream> inner, QString table, qint64 cap, const Limits& limits)
        : inner_(std::move(inner)), table_(std::move(table)), cap_(cap), limits_(limits) {}
    qint64 read(char* into, qint64 max) override {
        const qint64 n = inner_->read(into, max);
        total_ += n;
        if (total_ > cap_)
            throw FeedError(table_, 0, tooLarge(limits_));
        return n;
    }

private:
    std::unique_ptr<ByteStream> inner_;
    QString table_;
    qint64 cap_;
    const Limits& limits_;
    qint64 total_ = 0;
};

class ZipEntryStream : public ByteStream {
public:
    ZipEntryStream(const Libzip& z, zip_file_t* f, QString table) : z_(z), f_(f), table_(std::move(table)) {}
    ~ZipEntryStream() override { z_.zip_fclose(f_); }
    qint64 read(char* into, qint64 max) override {
        const zip_int64_t n = z_.zip_fread(f_, into, static_cast<zip_uint64_t>(max));
        if (n < 0)
            throw FeedError(
                table_, 0,
                QStringLiteral("cannot read it from the zip: %1")
                    .arg(QString::fromLocal8Bit(z_.zip_error_strerror(z_.zip_file_get_error(f_)))));
        return n;
    }

private:
    const Libzip& z_;
    zip_file_t* f_;
    QString table_;
};

// A name in the zip that would land outside the folder it was unpacked into.
bool leavesFeed(const QString& name) {
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() >= 2 && name[1] == QLatin1Char(':')))
        return true;
    const QStringList parts =
        QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

class ZipSource : public FeedSource {
public:
    ZipSource(const QString& path, const Limits& limits)
        : FeedSource(limits), label_(QFileInfo(path).fileName()), z_(library(label_)) {
        int code = 0;
        const QByteArray native = QFile::encodeName(path);
        zip_ = z_.zip_open(native.constData(), ZIP_RDONLY, &code);
        if (!zip_) {
            zip_error_t e;
            z_.zip_error_init_with_code(&e, code);
            const QString why = QString::fromLocal8Bit(z_.zip_error_strerror(&e));
            z_.zip_error_fini(&e);
            throw FeedError(label_, 0, QStringLiteral("cannot open the zip: %1").arg(why));
        }
        const zip_int64_t n = z_.zip_get_num_entries(zip_, 0);
        if (n > limits.maxZipEntries) {
            z_.zip_close(zip_);
            throw FeedError(label_, 0,
                            QStringLiteral("the zip holds %1 entries, more than %2; it is refused")
                                .arg(n)
                                .arg(limits.maxZipEntries));
        }
        // Tables at the top, or all in one folder (a feed zipped with its folder).
        QHash<QString, zip_uint64_t> top, inFolder;
        QString folder;
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* raw = z_.zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            const QString name = raw ? QString::fromUtf8(raw) : QString();
            if (leavesFeed(name)) {
                z_.zip_close(zip_);
                throw FeedError(
                    label_, 0,
                    QStringLiteral("the entry \"%1\" points outside the feed; the zip is refused").arg(name));
            }
            const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
            const QString base = name.mid(slash + 1).toLower();
            if (base.isEmpty())
                continue;
            if (slash < 0)
                top.insert(base, static_cast<zip_uint64_t>(i));
            else if (base == QLatin1String("stops.txt") && folder.isEmpty())
                folder = name.left(slash + 1);
        }
        if (!top.contains(QStringLiteral("stops.txt")) && !folder.isEmpty()) {
            for (zip_int64_t i = 0; i < n; ++i) {
                const QString name =
                    QString::fromUtf8(z_.zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS));
                if (name.startsWith(folder) && !name.mid(folder.size()).contains(QLatin1Char('/')))
                    inFolder.insert(name.mid(folder.size()).toLower(), static_cast<zip_uint64_t>(i));
            }
            entries_ = inFolder;
        } else {
            entries_ = top;
        }
    }
    ~ZipSource() override { z_.zip_discard(zip_); }

    bool has(const QString& table) const override { return entries_.contains(table.toLower()); }
    qint64 size(const QString& table) const override {
        zip_stat_t st;
        if (!has(table) || z_.zip_stat_index(zip_, entries_.value(table.toLower()), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE))
            return 0;
        return static_cast<qint64>(st.size);
    }
    std::unique_ptr<ByteStream> open(const QString& table) override {
        if (!has(table))
            throw FeedError(table, 0, QStringLiteral("the feed has no %1").arg(table));
        const zip_uint64_t index = entries_.value(table.toLower());
        if (size(table) > limits_.maxTableBytes)
            throw FeedError(table, 0, tooLarge(limits_));
        zip_file_t* f = z_.zip_fopen_index(zip_, index, 0);
        if (!f)
            throw FeedError(table, 0,
                            QStringLiteral("cannot read it from the zip: %1")
                                .arg(QString::fromLocal8Bit(z_.zip_error_strerror(z_.zip_get_error(zip_)))));
        return std::make_unique<CappedStream>(std::make_unique<ZipEntryStream>(z_, f, table), table,
                                              limits_.maxTableBytes, limits_);
    }

private:
    static const Libzip& library(const QString& label) {
        QString why;
        const Libzip* z = LoadLibzip(&why);
        if (!z)
            throw FeedError(label, 0, QStringLiteral("cannot open the zip: %1").arg(why));
        return *z;
    }

    QString label_;
    const Libzip& z_;
    zip_t* zip_ = nullptr;
    QHash<QString, zip_uint64_t> entries_; // lower-case table name -> entry
};

class FileStream : public ByteStream {
public:
    FileStream(const QString& path, QString table) : reader_(path), table_(std::move(table)) {}
    qint64 read(char* into, qint64 max) override {
        try {
            return reader_.readSome(into, static_cast<qsizetype>(max));
        } catch (const vb::Error& e) {
            throw FeedError(table_, 0, QStringLiteral("cannot read it: %1").arg(e.description()));
        }
    }

private:
    platform::BinaryReader reader_;
    QString table_;
};

class FolderSource : public FeedSource {
public:
    FolderSource(const QString& path, const Limits& limits) : FeedSource(limits), dir_(path) {}
    QString pathOf(const QString& table) const { return platform::ResolveRegularFile(dir_.filePath(table)); }
    bool has(const QString& table) const override { return !pathOf(table).isEmpty(); }
    qint64 size(const QString& table) const override { return QFileInfo(pathOf(table)).size(); }
    std::unique_ptr<ByteStream> open(const QString& table) override {
        const QString path = pathOf(table);
        if (path.isEmpty())
            throw FeedError(table, 0, QStringLiteral("the feed has no %1").arg(table));
        std::unique_ptr<ByteStream> s;
        try {
            s = std::make_unique<FileStream>(path, table);
        } catch (const vb::Error& e) {
            throw FeedError(table, 0, QStringLiteral("cannot open it: %1").arg(e.description()));
        }
        return std::make_unique<CappedStream>(std::move(s), table, limits_.maxTableBytes, limits_);
    }

private:
    QDir dir_;
};

} // namespace

std::unique_ptr<FeedSource> FeedSource::Open(const QString& path, const Limits& limits) {
    const QFileInfo info(path);
    if (!info.exists())
        throw FeedError(QString(), 0, QStringLiteral("%1: no such file or folder").arg(path));
    if (info.isDir())
        return std::make_unique<FolderSource>(path, limits);
    if (!info.isFile())
        throw FeedError(QString(), 0, QStringLiteral("%1: neither a zip file nor a folder").arg(path));
    return std::make_unique<ZipSource>(path, limits);
}

} // namespace feed
