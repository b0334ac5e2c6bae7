#include "platform/font_list.h"

#include <QFontDatabase>
#include <QStringList>
#include <atomic>
#include <fontconfig/fontconfig.h>

namespace platform {
namespace {
// The one reader of a process, from its start to its end.
std::atomic<FontListReader*> running{nullptr};
} // namespace

FontListReader::FontListReader() : reader_([this] { read(); }) {
    running = this;
}

FontListReader::~FontListReader() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        changed_.notify_all();
    }
    reader_.join();
    FontListReader* self = this;
    running.compare_exchange_strong(self, nullptr);
}

void FontListReader::applicationReady() {
    std::lock_guard lock(mutex_);
    applicationReady_ = true;
    changed_.notify_all();
}

void FontListReader::awaitConfiguration() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return configured_; });
}

void AwaitFontConfiguration() {
    if (FontListReader* reader = running.load())
        reader->awaitConfiguration();
}

void FontListReader::read() {
    FcInit();
    std::unique_lock lock(mutex_);
    configured_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return applicationReady_ || ending_; });
    // Without the application object there is no font database to fill.
    if (!applicationReady_)
        return;
    lock.unlock();
    // Any question fills the whole database first; this one, the styles of the face the windows
    // are drawn with, adds next to nothing. (Listing every family builds a list nobody reads, and
    // asking whether a family exists resolves it through fontconfig, both while the first window
    // waits for the database's lock.)
    QFontDatabase::styles(QStringLiteral("IPAPGothic"));
}

} // namespace platform
