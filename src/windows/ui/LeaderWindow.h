// The leader window: shows the table, and takes the name of a new entry.
#pragma once

#include "Dialogs.h"
#include "Records.h"
#include "PartsAccess.h"
#include "Window.h"

#include <string>

class TRecFrm final : public win::Window
{
public:
    static bool registerClass(HINSTANCE instance);
    // Paints `records` directly whenever it needs painting; the table must outlive the window.
    explicit TRecFrm(const store::RecordTable &records);
    ~TRecFrm() override;

    bool create(HWND owner); // hidden; FormCreate runs
    void showModal(HWND owner);

    HWND NameEd = nullptr;

    // Puts the empty name box over the name column of `row` (1..10) and shows it.
    void placeNameBox(int row);
    void hideNameBox();
    std::string typedName() const; // UTF-8, as typed: the caller trims and cuts it

    void FormCreate();
    void FormClick();

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool preTranslate(const MSG &message) override;
    void rescaled() override;
    void paint(HDC dc, const RECT &) override { FormPaint(dc); }
    bool accessibleObject(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        return m_access.getObject(m_hwnd, wParam, lParam, result);
    }
    void FormPaint(HDC dc);
    // The table's keys while the name box is hidden: true when the key was the table's.
    bool tableKeyDown(const MSG &message);
    // Drops from the name box what the leader table's file cannot hold (typed, pasted or set).
    void keepToCp1251();

    const store::RecordTable &m_records;
    HWND m_owner = nullptr;
    // What FormPaint and the name box write with: 8 points at the 96 dpi the layout is drawn for.
    win::Fonts m_fonts{11};
    COLORREF m_textColour = 0;
    bool m_filtering = false;
    int m_nameBoxTop = 80;   // in layout pixels
    flow::LeaderTableRow m_row; // the keyboard's row while the name box is hidden, and its frame
    std::string m_lastName; // the name box's text when the window went
    winaccess::Parts describe() const; // for a screen reader
    winaccess::PartsAccess m_access{[this] { return describe(); }};
};
