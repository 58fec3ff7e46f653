// The leader window as assistive technology reads it: the ten rows as a list, place, name and
// points in each, beside the name box.
#pragma once

#include "Records.h"

#include <QRect>

#include <functional>

class QWidget;

namespace a11y {

// What the leader window's list reads: the table it paints, which must outlive the window,
// where it paints row n (1..10), in the window's coordinates, and the row the keyboard stands on
// while the table has the keyboard (0 otherwise).
struct LeaderSource
{
    const store::RecordTable *records = nullptr;
    std::function<QRect(int row)> rowRect;
    std::function<int()> keyboardRow;
};

// Lets the toolkit make the interface of `window`, the leader window, on demand: its rows as a
// list before its own widgets. The factory is installed once, whatever the number of calls.
void installLeaders(QWidget *window, LeaderSource source);

} // namespace a11y
