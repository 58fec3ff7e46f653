// The game's message boxes, and the guard that keeps an error inside one handler.
#pragma once

#include <QString>

#include <exception>
#include <utility>

class QWidget;

// A modal box with the error icon, one OK button and the game's title as its caption.
void showErrorBox(QWidget *parent, const QString &text);

// The same box without an icon, for the game's own messages.
void showMessage(QWidget *owner, const QString &text);

// Runs one event handler; an error escaping it ends only that handler and is shown to the player.
template<typename Handler> void guarded(QWidget *parent, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        showErrorBox(parent, QString::fromUtf8(error.what()));
    }
}
