// The tooltip over the board: shown at once where the pointer is, withdrawn at once or after its time.
#pragma once

#include <QLabel>
#include <QTimer>

class HintLabel : public QLabel
{
public:
    explicit HintLabel(QWidget *owner);

    // Shows `text` just below `globalPos` (or moves it there) and withdraws it `ms` after this call.
    void showAt(const QPoint &globalPos, const QString &text, int ms);
    // The same for a place with no pointer on it: just below `globalArea`, or above it near the
    // screen's bottom edge, never over it.
    void showBelow(const QRect &globalArea, const QString &text, int ms);
    // Gone now, not after the fade a toolkit tooltip allows itself.
    void withdraw();
    int remainingMs() const { return m_timer.isActive() ? m_timer.remainingTime() : 0; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // At `below`, or with its bottom edge just above `aboveBottom` when it would leave the screen.
    void place(const QString &text, QPoint below, int aboveBottom, QPoint onScreen, int ms);

    QTimer m_timer;
};
