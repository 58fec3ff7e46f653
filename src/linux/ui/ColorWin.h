// The colour dialog: six swatches, a colour picker for each, Ok, cancel and the default colours.
#pragma once

#include "ColorScheme.h"
#include "Dialogs.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class TColorFrm : public QDialog
{
    Q_OBJECT
public:
    // Runs the colour picker preset to `initial`; nullopt when the player cancels it.
    using ColorPicker = std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)>;

    // Edits working copies of `scheme`; only Ok (or the defaults button) writes back into it.
    explicit TColorFrm(display::ColorScheme &scheme, QWidget *parent = nullptr);
    ~TColorFrm() override;

    void setColorPicker(ColorPicker picker); // tests replace the modal picker

    flow::ColourCopy Copy; // the working copy the dialog shows and edits
    std::array<display::Color, 6> &EdColors = Copy.colors;
    std::array<display::Color, 6> &EdLights = Copy.lights; // [1..5]

    void PickColor(int index);

    // Exposed for tests, as a player reaches them: the buttons and swatch rows.
    QWidget *okButton() const;
    QWidget *cancelButton() const;
    QWidget *defaultsButton() const;
    QWidget *swatchButton(int index) const; // 0 background, 1..5 cube colours
    QWidget *swatch(int index) const;
    // The buttons in the order the keyboard goes through them, 0..8.
    QWidget *readingOrder(int index) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void PaintBox1Paint(QWidget *sender, int tag);
    void SpeedButton1Click(); // Ok
    void SpeedButton2Click(); // cancel
    void SpeedButton9Click(); // defaults
    void SpeedButton4Click(int tag);
    std::optional<QColor> runColorDlg(const QColor &initial);
    // Each swatch row is named for assistive technology by its role and its colour now.
    void nameSwatches();

    struct Controls;
    display::ColorScheme &m_scheme;
    ColorPicker m_picker;
    std::unique_ptr<Controls> m_controls;
};
