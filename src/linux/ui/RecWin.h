// The leader window: shows the table, and takes the name of a new entry.
#pragma once

#include "Dialogs.h"
#include "Records.h"

#include <QColor>
#include <QDialog>
#include <QFont>

class QLineEdit;

class TRecFrm : public QDialog
{
    Q_OBJECT
public:
    // Paints `records` directly whenever it needs painting; the table must outlive the window.
    explicit TRecFrm(const store::RecordTable &records, QWidget *parent = nullptr);

    QLineEdit *NameEd;

    // Puts the empty name box over the name column of `row` (1..10) and shows it.
    void placeNameBox(int row);
    void hideNameBox();
    QString typedName() const; // as typed: the caller trims and cuts it

    const store::RecordTable &records() const { return m_records; }
    // Where row `row` (1..10) is painted, in the window's coordinates.
    QRect rowRect(int row) const;
    // The row the keyboard stands on (1..10) while the table has the keyboard: the window is
    // active and shows no name box. 0 otherwise.
    int keyboardRow() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormPaint();
    void FormClick();
    bool NameEdKeyDown(int key); // true when it took the key
    // The table's keys, while it has the keyboard; true when it took the key.
    bool tableKeyDown(int key);
    // Tells assistive technology that the keyboard's row has the focus.
    void tellKeyboardRow();

    const store::RecordTable &m_records;
    QFont m_textFont; // what FormPaint writes with, set once by FormCreate
    QColor m_textColor;
    flow::LeaderTableRow m_row; // where the keyboard stands in the table, and whether it shows
};
