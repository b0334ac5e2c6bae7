#include "board/strip_band.h"

#include <algorithm>

namespace board {
namespace {

bool blankAt(int viewTop, int viewHeight, int imageHeight, int top) {
    const int first = viewTop - top;
    return first >= imageHeight || first + viewHeight <= 0;
}

} // namespace

std::optional<StripBand> WholeStripBand(int viewHeight, int imageHeight, int factor) {
    const long long rows = static_cast<long long>(imageHeight) + 2LL * viewHeight;
    if (factor < 1 || rows * factor > kMaxPixmapRows || rows * factor * factor > kStripWholeBudget)
        return std::nullopt;
    return StripBand{-viewHeight, static_cast<int>(rows)};
}

StripStep PlanStripStep(int viewTop, int viewHeight, int imageHeight, int factor, int top,
                        std::optional<int> drawnTop, std::optional<StripBand> onServer) {
    StripStep step;
    if (drawnTop && onServer && blankAt(viewTop, viewHeight, imageHeight, *drawnTop) &&
        blankAt(viewTop, viewHeight, imageHeight, top)) {
        step.keep = true;
        return step;
    }
    const int first = viewTop - top;
    // Held whole: sent once, and a step wholly outside the picture copies back colour from its top.
    if (const std::optional<StripBand> whole = WholeStripBand(viewHeight, imageHeight, factor)) {
        if (onServer != whole)
            step.upload = whole;
        const bool blank = blankAt(viewTop, viewHeight, imageHeight, top);
        step.copyFromRow = blank ? 0 : (first - whole->first) * factor;
        return step;
    }
    StripBand band = onServer.value_or(StripBand{});
    if (!onServer || first < band.first || first + viewHeight > band.first + band.rows) {
        band = {first, std::min(viewHeight + kStripBandMargin, kMaxPixmapRows / factor)};
        step.upload = band;
    }
    step.copyFromRow = (first - band.first) * factor;
    return step;
}

} // namespace board
