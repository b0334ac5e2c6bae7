#pragma once
// The system's font list, read on a thread of its own while the start-up opens the window system
// and builds its windows. Reading it (fontconfig's configuration files, then every installed face)
// is the largest single part of a start, and the first text measured waits for it; read this way,
// that wait is shorter.
//
// Made before the application object, the reader starts with fontconfig's configuration, which
// needs no window system. `applicationReady` lets it go on to the toolkit's font database, which
// guards the list with its own lock: the first measurement waits for the reading still going on,
// and nothing is read twice. Until the first text is measured the start-up goes on beside the
// reader (making windows measures nothing); `AwaitFontConfiguration` marks that point. A process
// that ends before making a window (the help text, a refused command line) still waits for the
// reading, some ten milliseconds.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

class FontListReader {
public:
    FontListReader();
    // Waits for the reading to end: the list belongs to the application object, which must still
    // stand.
    ~FontListReader();
    FontListReader(const FontListReader&) = delete;
    FontListReader& operator=(const FontListReader&) = delete;

    // Called once the application object exists.
    void applicationReady();
    // Returns once fontconfig's configuration is read.
    void awaitConfiguration();

private:
    void read();

    std::mutex mutex_;
    std::condition_variable changed_;
    bool configured_ = false;
    bool applicationReady_ = false;
    bool ending_ = false;
    std::thread reader_;
};

// Called before the first text is measured: returns once the running reader, if there is one, has
// read fontconfig's configuration. The toolkit reads the configuration itself if it is not there
// yet, which would read it twice at once.
void AwaitFontConfiguration();

} // namespace platform
