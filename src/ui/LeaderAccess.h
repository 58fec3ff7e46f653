// The leader window as assistive technology reads it: the ten rows as a list, place, name and
// points in each, beside the name box.
#pragma once

class QAccessibleInterface;
class QObject;

namespace a11y {

// The interface of the leader window when `object` is one, else none; for the factory.
QAccessibleInterface *leaderInterface(QObject *object);

} // namespace a11y
