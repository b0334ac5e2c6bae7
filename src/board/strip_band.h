#pragma once
// The arithmetic of the stop-name strip's opening on X (x_strip_window.h), without the X calls: the
// picture is kept on the server enlarged, whole when it fits a budget and otherwise one band of its
// rows at a time, and each step either keeps what the opening shows, copies from what the server
// holds, or sends a new band first and copies from that.
#include <optional>

namespace board {

// Rows kept on the server beyond the opening's own: at 64 steps a second a new band is sent every
// eight seconds.
inline constexpr int kStripBandMargin = 512;
// Pixmap coordinates are 16-bit.
inline constexpr int kMaxPixmapRows = 32767;
// A picture whose whole way through the opening (itself, with an opening's height of back colour
// above and below) takes at most this many rows x factor x factor (4.5 MB on the server at the
// strip's width) is sent once and every step copies from it; a longer one goes band by band.
inline constexpr int kStripWholeBudget = 32768;

// Image rows [first, first + rows) enlarged on the server.
struct StripBand {
    int first = 0;
    int rows = 0;
    bool operator==(const StripBand&) const = default;
};

struct StripStep {
    bool keep = false;               // the picture is outside the opening before and after: nothing sent
    std::optional<StripBand> upload; // the band to send before the copy
    int copyFromRow = 0;             // the first pixmap row (enlarged) copied into the opening
};

// The rows a picture of `imageHeight` rows is held in at once on the server, if it is: from an
// opening's height above its first row to an opening's height below its last.
std::optional<StripBand> WholeStripBand(int viewHeight, int imageHeight, int factor);

// The step that shows the picture with its top edge at row `top` of the view, whose rows
// [viewTop, viewTop + viewHeight) the opening shows at `factor`. `drawnTop` is the top the opening
// shows now (none when it shows nothing drawn yet), `onServer` the band the server holds (none when
// it holds none or an outdated one).
StripStep PlanStripStep(int viewTop, int viewHeight, int imageHeight, int factor, int top,
                        std::optional<int> drawnTop, std::optional<StripBand> onServer);

} // namespace board
