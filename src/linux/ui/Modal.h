// Modal windows that hand the keyboard back when they close.
#pragma once

#include <QDialog>
#include <QPointer>

// Runs `dialog` modally; afterwards `owner`'s window asks for the keyboard again. A window
// manager would give it back by itself, but without one it stays nowhere, and the owner's
// shortcuts (F5, Esc) would do nothing until the player clicked it.
inline int execModal(QDialog &dialog, QWidget *owner)
{
    const QPointer<QWidget> window = owner ? owner->window() : nullptr;
    const int result = dialog.exec();
    if (window && window->isVisible())
        window->activateWindow();
    return result;
}
