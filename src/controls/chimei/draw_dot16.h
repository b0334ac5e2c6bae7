#pragma once
// The glyph engine of the stop-name line. A character is rendered with an ordinary Japanese face
// into a 16 x 16 work surface and read back pixel by pixel; every pure black pixel becomes one dot
// of the strip, two pixels apart, so a character fills a 32 x 32 cell of 16 x 16 dots. The pieces
// live here as plain functions so that the face rule and the sampling can be checked on their own;
// ChimeiCtl_BT::DrawDot16 strings them together.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>

namespace dot16 {

// Dots per side of a cell, and pixels from one dot to the next on the strip.
inline constexpr int kCell = 16;
inline constexpr int kPitch = 2;

// Limits of the face rule on the code page 932 code read as a signed 16-bit number.
inline constexpr qint16 kFirstKanji = -30561;      // 0x889F
inline constexpr qint16 kFullWidthZero = -32177;   // 0x824F
inline constexpr qint16 kFullWidthSmallZ = -32102; // 0x829A

// Where a cell's text is drawn on the work surface, and whether it is mirrored about the main
// diagonal on the way to the strip.
struct Placement {
    int x = 0;
    int y = 0;
    bool transpose = false;
};

// Adapts a cell to vertical writing. Only a whole-text match counts; "ー" is replaced by "丨" in
// the given variable.
Placement adaptForVertical(QString& text, qint16 fontMode);

// The code of the first character in code page 932: a double-byte character as a negative number
// (lead × 256 + trail − 65536), a single byte as 0..255.
qint16 charCode(const QString& text);

// True when the face rule draws this code in the Mincho face rather than the Gothic one.
bool usesMincho(qint16 fontMode, qint16 code);

// The black pixels of a rendered cell: bit i of row j is pixel (i, j) of the work surface.
struct Glyph {
    std::array<uint16_t, kCell> rows{};
};

// Reads the pure black pixels of the work surface (its top-left 16 x 16 pixels).
Glyph glyphOf(const QImage& work);

// The hidden 16 x 16 surface a cell is rendered on: white, with black text drawn unsmoothed so
// that every stroke pixel is exactly black.
class WorkSurface {
public:
    WorkSurface();

    void clear();
    void setBold(bool bold);
    // Draws text with the top of its line at (x, y); whatever falls outside the surface is lost.
    void draw(const QString& text, int x, int y, bool mincho);

    const QImage& image() const { return image_; }
    const QFont& font(bool mincho) const { return mincho ? mincho_ : gothic_; }

    // Cells already rendered, by their text, font rule and weight, which are all a cell's dots
    // depend on: a long name repeats its characters many times, and each is rendered once.
    struct Cell {
        Glyph glyph;
        bool transpose = false;
    };
    const Cell* findCell(const QString& text, qint16 fontMode) const;
    const Cell& keepCell(const QString& text, qint16 fontMode, const Cell& cell);

    struct CellKey {
        QString text;
        qint16 fontMode = 0;
        bool bold = false;
        bool operator==(const CellKey&) const = default;
    };

private:
    QImage image_;
    QFont gothic_;
    QFont mincho_;
    bool bold_ = false;
    QHash<CellKey, Cell> cells_;
};

size_t qHash(const WorkSurface::CellKey& key, size_t seed = 0);

// Sets one strip pixel in colour for every pure black pixel of work: pixel (i, j) goes to
// (X + 2i, y + 2j), or to (X + 2j, y + 2i) when transposed. Dots only add; pixels off the strip are
// dropped.
void sample(const QImage& work, bool transpose, QImage& strip, int X, int y, QRgb colour);

// The same from the black pixels already read.
void stamp(const Glyph& glyph, bool transpose, QImage& strip, int X, int y, QRgb colour);

} // namespace dot16
