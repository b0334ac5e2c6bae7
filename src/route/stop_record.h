#pragma once
// One stop of a route and the table of the loaded route. Fares and rows are indexed from 1, as the
// fare files and every rule of the board count them; an index outside raises error 9.
#include <QString>
#include <array>
#include <cstdint>

namespace vb {
[[noreturn]] void raise(int number);
}

namespace route {

inline constexpr int kFareCount = 150; // Fares(1)..Fares(150)
inline constexpr int kRouteRows = 301; // RouteTable(1)..RouteTable(301)

class FareArray {
public:
    int16_t& operator()(int i) {
        check(i);
        return v_[static_cast<size_t>(i - 1)];
    }
    int16_t operator()(int i) const {
        check(i);
        return v_[static_cast<size_t>(i - 1)];
    }
    bool operator==(const FareArray&) const = default;
    void fill(int16_t v) { v_.fill(v); }
    const int16_t* data() const { return v_.data(); }
    int16_t* data() { return v_.data(); }

private:
    static void check(int i) {
        if (i < 1 || i > kFareCount)
            vb::raise(9); // subscript out of range
    }
    // On a 16-byte boundary: the fare-file load copies the 300 bytes in 16-byte pieces.
    alignas(16) std::array<int16_t, kFareCount> v_{};
};

struct StopRecord {
    QString Name;
    int16_t TicketNumber = 0;
    FareArray Fares;

    bool operator==(const StopRecord&) const = default;
};

class RouteTable {
public:
    StopRecord& operator()(int row) {
        check(row);
        return rows_[static_cast<size_t>(row - 1)];
    }
    const StopRecord& operator()(int row) const {
        check(row);
        return rows_[static_cast<size_t>(row - 1)];
    }
    bool operator==(const RouteTable&) const = default;

private:
    static void check(int row) {
        if (row < 1 || row > kRouteRows)
            vb::raise(9); // subscript out of range
    }
    std::array<StopRecord, kRouteRows> rows_{};
};

} // namespace route
