#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace waves {

/// A square grid addressed (x, y) with both indices in First..Last, stored with y contiguous.
template <typename T, int First, int Last>
class Grid {
public:
    static constexpr int kFirst = First;
    static constexpr int kLast = Last;
    static constexpr int kSide = Last - First + 1;

    Grid() : m_cells(static_cast<std::size_t>(kSide) * kSide) {}

    T &operator()(int x, int y) { return m_cells[offset(x, y)]; }
    const T &operator()(int x, int y) const { return m_cells[offset(x, y)]; }

    /// Cells of column x, indexed by y - First; for loops that walk down one column.
    T *column(int x) { return &m_cells[offset(x, First)]; }
    const T *column(int x) const { return &m_cells[offset(x, First)]; }

    static constexpr bool contains(int x, int y) { return x >= First && x <= Last && y >= First && y <= Last; }

private:
    static std::size_t offset(int x, int y)
    {
        assert(contains(x, y));
        return static_cast<std::size_t>(x - First) * kSide + static_cast<std::size_t>(y - First);
    }

    std::vector<T> m_cells;
};

} // namespace waves
