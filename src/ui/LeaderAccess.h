// The leader window as assistive technology reads it: the ten rows as a list, place, name and
// points in each, beside the name box.
#pragma once

#include "Records.h"

#include <QRect>

#include <functional>

class QWidget;

namespace a11y {

// What the leader window's list reads: the table it paints, which must outlive the window, and
// where it paints row n (1..10), in the window's coordinates.
struct LeaderSource
{
    const store::RecordTable *records = nullptr;
    std::function<QRect(int row)> rowRect;
};

// Lets the toolkit make the interface of `window`, the leader window, on demand: its rows as a
// list before its own widgets. The factory is installed once, whatever the number of calls.
void installLeaders(QWidget *window, LeaderSource source);

} // namespace a11y
