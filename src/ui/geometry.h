/*
 * Integer points and rectangles compared by value; right() and bottom() lie one past the last
 * covered coordinate, so contains() accepts left and top but not them.
 */
#pragma once

namespace kova::ui {

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool contains(Point p) const { return p.x >= left && p.x < right() && p.y >= top && p.y < bottom(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kova::ui
