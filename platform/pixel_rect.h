// A rectangle of pixels, left and top inside, right and bottom just outside,
// as the window layer and the display measure windows and changed areas.
#pragma once

#include <algorithm>

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline bool rect_is_empty(const PixelRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

inline bool rect_holds_point(const PixelRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The smallest rectangle holding both; an empty one adds nothing.
inline PixelRect rect_union(const PixelRect& a, const PixelRect& b)
{
    if (rect_is_empty(a)) {
        return b;
    }
    if (rect_is_empty(b)) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The common part, empty (all zero) when they do not meet.
inline PixelRect rect_intersection(const PixelRect& a, const PixelRect& b)
{
    const PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return rect_is_empty(r) ? PixelRect{} : r;
}

inline PixelRect rect_offset(const PixelRect& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
