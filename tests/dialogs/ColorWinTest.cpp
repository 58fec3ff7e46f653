// The colour dialog, with a scripted picker in place of the modal one: swatches, Ok, cancel, defaults.
#include "ColorWin.h"

#include "QtDisplay.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QColorDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <deque>

using display::Color;
using display::ColorScheme;

// Opens the colour dialog on a ColorScheme, drives it with clicks and keys, and compares its
// painted pixels, its working copies EdColors and EdLights, and the scheme afterwards. The dialog
// keeps hold of the scheme it is given: picks change the working copies, and Ok or the defaults
// button writes the scheme. Where a test picks colours, ScriptedPicker usually supplies the
// answers, and it has to be set before the first click on a row. A Color is laid out as 0xBBGGRR
// while QColor takes red first, so expected values appear byte-reversed beside the picks.
Q_DECLARE_METATYPE(display::ColorScheme)

class ColorWinTest : public QObject
{
    Q_OBJECT

public:
    // Qt keeps the colour picker's custom colours in the user's settings; a test run must not
    // touch the real ones.
    static void initMain() { QStandardPaths::setTestModeEnabled(true); }

private slots:
    // Qt Test runs these slots in the order declared. A slot with a matching _data slot runs once
    // for each row that one adds, and QFETCH reads the row's columns by name.
    void frame();
    void controls_data();
    void controls();
    void flatButtonFrame_data();
    void flatButtonFrame();
    void swatchPixels_data();
    void swatchPixels();
    void okWithoutPicksKeepsTheScheme_data();
    void okWithoutPicksKeepsTheScheme();
    void okCopiesPicksBack();
    void picksThenCancelChangeNothing_data();
    void picksThenCancelChangeNothing();
    void eachRowPicksItsOwnColour_data();
    void eachRowPicksItsOwnColour();
    void cancelledPickLeavesTheSwatch();
    void defaultsCloseWithTheDefaultScheme();
    void eachOpeningStartsFromTheCurrentScheme();
    void customColoursStartWhite();
    void defaultPickerIsQtsColourDialog_data();
    void defaultPickerIsQtsColourDialog();
    void swatchesNamedByRoleAndColour();
};

namespace {

// A fresh scheme on each call, so a test can compare against it after the dialog has changed its
// own.
ColorScheme defaultScheme()
{
    ColorScheme scheme;
    scheme.DefaultColors();
    return scheme;
}

// A scheme unlike the defaults in every colour, one of them a system colour reference.
ColorScheme customScheme()
{
    ColorScheme scheme;
    // The index is the row's tag: 0 is the background, 1 to 5 the cubes. The system colour
    // reference sits at tag 2.
    scheme.Colors = {0x203040, 0x00A0B0, 0x80000006, 0x400000, 0x00FF20, 0x102030};
    // Light colours are derived from Colors, so they have to be recomputed after Colors is written
    // directly.
    scheme.updateLightColors();
    return scheme;
}

// Answers picks from a script and remembers what each one was preset to.
struct ScriptedPicker
{
    // Taken from the front, one for each pick, so their order must match the order of the clicks.
    // An empty optional stands for a cancelled pick.
    std::deque<std::optional<QColor>> answers;
    // Its size also tells how many times the picker ran, which is how tests prove that a click
    // reached it.
    QList<QColor> presets;

    TColorFrm::ColorPicker picker()
    {
        // The lambda captures this, so the script must stay alive and in place for as long as the
        // dialog may pick.
        return [this](const QColor &initial, QWidget *) {
            presets.append(initial);
            std::optional<QColor> answer;
            // Once the script runs out, the answer stays empty, which the dialog takes as a
            // cancel. A script without answers thus cancels every pick.
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        };
    }
};

// Uses open(), which returns at once, so the test can go on driving the dialog. The wait matters
// because clicks and position checks need a window that is really on screen.
void openAndWait(TColorFrm &dialog)
{
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

// Clicks through the window, so the click lands on whatever lies on top at that point.
void clickOn(TColorFrm &dialog, const QWidget *control)
{
    // The control's geometry is in its parent's coordinates, which match the window's only because
    // the controls lie directly in the dialog. The window handle exists once the dialog has been
    // shown, so call openAndWait first.
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, control->geometry().center());
}

// Lists print their items when a comparison fails; arrays do not.
QList<Color> listOf(const std::array<Color, 6> &colors)
{
    return QList<Color>(colors.begin(), colors.end());
}

// The swatch rectangle of a row in dialog coordinates, 31 pixels further down for each tag: tag 2
// gives top 11 + 62 = 73. It must agree with the geometry checked in controls().
QRect rowRect(int tag)
{
    return QRect(11, 11 + 31 * tag, 184, 25);
}

// Grabs the whole dialog and cuts the row out, so whatever the button on top paints is included.
// RGB32 has no alpha, which leaves only colours to compare.
QImage swatchImage(TColorFrm &dialog, int tag)
{
    return dialog.grab().toImage().copy(rowRect(tag)).convertToFormat(QImage::Format_RGB32);
}

} // namespace

void ColorWinTest::frame()
{
    ColorScheme scheme = defaultScheme();
    TColorFrm dialog(scheme);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Установка цветов"));
    QCOMPARE(dialog.size(), QSize(206, 267));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    // Window types share bits, Qt::Tool containing those of Qt::Dialog, so the type is masked out
    // and compared whole instead of being tested as a single flag.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowTitleHint);
    // None of the three hints may be set; the masked value is zero only if all are absent.
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
    QVERIFY(!dialog.windowIcon().isNull());

    openAndWait(dialog);
    // Checked after the window is shown and through frameGeometry(), so the title bar counts
    // towards the centring.
    QCOMPARE(dialog.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    dialog.close();
}

void ColorWinTest::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Ok") << "ok" << QRect(10, 236, 90, 25) << "Ok";
    QTest::newRow("cancel") << "cancel" << QRect(106, 236, 90, 25) << "Отмена";
    QTest::newRow("defaults") << "defaults" << QRect(8, 194, 190, 30) << "Цвета по умолчанию";
    // Each button reaches 3 pixels beyond its swatch on the left, right and top, and 2 below: for
    // tag 0 the button covers y 8 to 37 and the swatch 11 to 35. The last button ends at y 192,
    // just above the defaults button at 194.
    for (int tag = 0; tag < 6; ++tag) {
        QTest::addRow("swatch %d", tag)
            << QStringLiteral("swatch %1").arg(tag) << QRect(11, 11 + 31 * tag, 184, 25) << QString();
        QTest::addRow("swatch button %d", tag)
            << QStringLiteral("button %1").arg(tag) << QRect(8, 8 + 31 * tag, 190, 30) << QString();
    }
}

// Every control at its place; buttons show the hand and take what is clicked on their rectangle.
void ColorWinTest::controls()
{
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    ColorScheme scheme = defaultScheme();
    TColorFrm dialog(scheme);
    QWidget *widget = nullptr;
    // Names other than the three fixed ones end in the row's tag, which is read from the last
    // character.
    if (control == "ok")
        widget = dialog.okButton();
    else if (control == "cancel")
        widget = dialog.cancelButton();
    else if (control == "defaults")
        widget = dialog.defaultsButton();
    else if (control.startsWith("swatch"))
        widget = dialog.swatch(control.back().digitValue());
    else
        widget = dialog.swatchButton(control.back().digitValue());
    QCOMPARE(widget->geometry(), geometry);

    if (control.startsWith("swatch")) {
        // The row's button lies over the swatch, so a click on the swatch reaches the button.
        QCOMPARE(dialog.childAt(geometry.center()), dialog.swatchButton(control.back().digitValue()));
        return;
    }
    auto *button = qobject_cast<QAbstractButton *>(widget);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(dialog.childAt(geometry.center()), widget);
}

void ColorWinTest::flatButtonFrame_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Ok") << "ok";
    QTest::newRow("defaults") << "defaults";
    QTest::newRow("background row") << "row 0";
    QTest::newRow("cube row") << "row 4";
}

// A flat button has no face: its border is the black window until the pointer is over it
// or holds it down, and then a frame shows; moving away takes the frame off again.
void ColorWinTest::flatButtonFrame()
{
    QFETCH(QString, button);
    ColorScheme scheme = defaultScheme();
    TColorFrm dialog(scheme);
    dialog.setColorPicker(ScriptedPicker().picker());
    QWidget *widget = button == "ok" ? dialog.okButton()
        : button == "defaults"       ? dialog.defaultsButton()
                                     : dialog.swatchButton(button.back().digitValue());
    openAndWait(dialog);
    const QRect r = widget->geometry();
    // Counts the pixels of the button's one-pixel border that are not black. It grabs the dialog
    // anew on each call, so it reports the state at that moment.
    const auto borderLit = [&] {
        const QImage image = dialog.grab().toImage();
        int lit = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            lit += (image.pixelColor(x, r.top()) != Qt::black)
                + (image.pixelColor(x, r.bottom()) != Qt::black);
        // Starts one row down and stops one row short because the corners were counted with the
        // top and bottom rows.
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            lit += (image.pixelColor(r.left(), y) != Qt::black)
                + (image.pixelColor(r.right(), y) != Qt::black);
        return lit;
    };
    // The four corners belong to two sides each, hence the minus 4. For Ok, 90 × 25, this is 2 ×
    // 115 - 4 = 226, the same as 2 × 90 + 2 × 23 in the loops above.
    const int perimeter = 2 * (r.width() + r.height()) - 4;
    QCOMPARE(borderLit(), 0);
    // The cursor moves first so the window learns the pointer entered it.
    QTest::mouseMove(&dialog, r.center());
    QTest::mouseMove(dialog.windowHandle(), r.center());
    QVERIFY(widget->underMouse());
    QCOMPARE(borderLit(), perimeter);
    QTest::mousePress(widget, Qt::LeftButton);
    QCOMPARE(borderLit(), perimeter);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(-50, -50)); // let go away from it
    // The point (2, 2) is outside every control, as the leftmost and topmost ones start at 8, so
    // no other button lights up instead.
    QTest::mouseMove(dialog.windowHandle(), QPoint(2, 2));
    QVERIFY(!widget->underMouse());
    QCOMPARE(borderLit(), 0);
    QCOMPARE(widget->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(dialog.isVisible()); // the release away from the button clicked nothing
    dialog.close();
}

void ColorWinTest::swatchPixels_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<Color>("color");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("lit");
    QTest::addColumn<QColor>("shaded");
    const QColor white(255, 255, 255);
    const QColor grey(128, 128, 128);
    const QColor black(0, 0, 0);
    // The columns are the row's tag, its colour, then the fill, left and top edge, and right and
    // bottom edge. 0x800000 has 128 in the blue byte, so the fill is QColor(0, 0, 128). Both
    // background rows expect white and grey edges, whatever the fill.
    QTest::newRow("background") << 0 << Color(0x800000) << QColor(0, 0, 128) << white << grey;
    QTest::newRow("white background keeps its edges") << 0 << Color(0xFFFFFF) << white << white << grey;
    // A cube's lit edge follows its own colour, here doubling 128 to 255 in red and blue, and its
    // shaded edge is black.
    QTest::newRow("cube purple") << 2 << Color(0x800080) << QColor(128, 0, 128) << QColor(255, 0, 255)
                                 << black;
    QTest::newRow("cube with a channel at 255 lights white")
        << 3 << Color(0x0000FF) << QColor(255, 0, 0) << white << black;
    // The high bit marks a reference to a system colour, which has to be resolved before painting;
    // here it must come out as the grey (128, 128, 128).
    QTest::newRow("cube in a system colour") << 5 << Color(0x80000010) << grey << white << black;
}

// The whole 25 × 25 square against its rule: lit left column and top row, shaded right column
// and bottom row, fill inside; and the label in aqua to its right, on black.
void ColorWinTest::swatchPixels()
{
    QFETCH(int, tag);
    QFETCH(Color, color);
    QFETCH(QColor, fill);
    QFETCH(QColor, lit);
    QFETCH(QColor, shaded);
    ColorScheme scheme = defaultScheme();
    scheme.Colors[tag] = color;
    // Without this the cube's lit edge would still belong to the default colour.
    scheme.updateLightColors();
    TColorFrm dialog(scheme);
    openAndWait(dialog);
    const QImage image = swatchImage(dialog, tag);
    dialog.close();

    QImage expected(25, 25, QImage::Format_RGB32);
    expected.fill(fill);
    // The side columns take the full height and so own the corners: the top right pixel is shaded
    // and the bottom left one lit. The second loop runs from 1 to 23 to leave them alone.
    for (int i = 0; i < 25; ++i) {
        expected.setPixelColor(0, i, lit);
        expected.setPixelColor(24, i, shaded);
    }
    for (int i = 1; i < 24; ++i) {
        expected.setPixelColor(i, 0, lit);
        expected.setPixelColor(i, 24, shaded);
    }
    QCOMPARE(image.copy(0, 0, 25, 25), expected);

    int lit_pixels = 0;
    for (int y = 0; y < 25; ++y) {
        for (int x = 25; x < 184; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == Qt::black)
                continue;
            ++lit_pixels;
            // Smoothed glyph edges blend aqua with black, so any shade with no red and equal green
            // and blue is accepted, not just pure aqua.
            QVERIFY2(pixel.red() == 0 && pixel.green() == pixel.blue(),
                     qPrintable(QStringLiteral("label pixel (%1, %2)").arg(x).arg(y)));
        }
    }
    // A label that was never drawn would pass the loop above, since black pixels are skipped.
    QVERIFY(lit_pixels > 0);
}

void ColorWinTest::okWithoutPicksKeepsTheScheme_data()
{
    QTest::addColumn<ColorScheme>("scheme");
    QTest::newRow("defaults") << defaultScheme();
    // The reference at tag 2 must come back as a reference, not as the plain colour it resolves
    // to.
    QTest::newRow("custom, with a system colour") << customScheme();
}

void ColorWinTest::okWithoutPicksKeepsTheScheme()
{
    QFETCH(ColorScheme, scheme);
    // A copy, since Ok writes into the scheme itself.
    const ColorScheme before = scheme;
    TColorFrm dialog(scheme);
    openAndWait(dialog);
    clickOn(dialog, dialog.okButton());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(listOf(scheme.Colors), listOf(before.Colors));
    QCOMPARE(listOf(scheme.LightColors), listOf(before.LightColors));
}

void ColorWinTest::okCopiesPicksBack()
{
    ColorScheme scheme = customScheme();
    // Starts as a full copy, so the untouched rows 1, 2 and 4 are checked along with the picked
    // ones.
    ColorScheme expected = scheme;
    expected.Colors[0] = 0x0000FF; // the background takes no light colour
    expected.Colors[3] = 0x336699;
    expected.LightColors[3] = display::LightColor(0x336699);
    expected.Colors[5] = 0xFFFFFF;
    // For white the expected light colour is the named constant clBtnHighlight, not a value
    // computed here.
    expected.LightColors[5] = display::clBtnHighlight;

    ScriptedPicker script;
    // Answers for rows 0, 3 and 5 in turn. QColor(0x99, 0x66, 0x33) is stored as 0x336699.
    script.answers = {QColor(255, 0, 0), QColor(0x99, 0x66, 0x33), QColor(255, 255, 255)};
    TColorFrm dialog(scheme);
    dialog.setColorPicker(script.picker());
    openAndWait(dialog);
    for (int tag : {0, 3, 5})
        clickOn(dialog, dialog.swatchButton(tag));
    QVERIFY(scheme == customScheme()); // picks touch only the working copies
    clickOn(dialog, dialog.okButton());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(listOf(scheme.Colors), listOf(expected.Colors));
    QCOMPARE(listOf(scheme.LightColors), listOf(expected.LightColors));
}

void ColorWinTest::picksThenCancelChangeNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Отмена") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("closed from outside") << "close";
}

void ColorWinTest::picksThenCancelChangeNothing()
{
    QFETCH(QString, how);
    ColorScheme scheme = customScheme();
    ScriptedPicker script;
    script.answers = {QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9)};
    TColorFrm dialog(scheme);
    dialog.setColorPicker(script.picker());
    openAndWait(dialog);
    for (int tag : {0, 1, 4})
        clickOn(dialog, dialog.swatchButton(tag));
    // Shows that all three clicks reached the picker; otherwise an unchanged scheme at the end
    // would prove nothing.
    QCOMPARE(script.presets.size(), 3);
    // The third answer, QColor(7, 8, 9), went to row 4, with its bytes reversed in the Color.
    QCOMPARE(dialog.EdColors[4], Color(0x090807));

    if (how == "button")
        clickOn(dialog, dialog.cancelButton());
    else if (how == "escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(listOf(scheme.Colors), listOf(customScheme().Colors));
    QCOMPARE(listOf(scheme.LightColors), listOf(customScheme().LightColors));
}

void ColorWinTest::eachRowPicksItsOwnColour_data()
{
    QTest::addColumn<int>("tag");
    for (int tag = 0; tag < 6; ++tag)
        QTest::addRow("row %d", tag) << tag;
}

// A click on a row presets the picker to that row's colour, as a plain colour, and the answer
// goes to that row alone; only cube rows get a light colour with it.
void ColorWinTest::eachRowPicksItsOwnColour()
{
    QFETCH(int, tag);
    ColorScheme scheme = customScheme();
    const QColor chosen(0x12, 0xC0, 0x81);
    ScriptedPicker script;
    script.answers = {chosen};
    TColorFrm dialog(scheme);
    dialog.setColorPicker(script.picker());
    openAndWait(dialog);
    const auto coloursBefore = dialog.EdColors;
    const auto lightsBefore = dialog.EdLights;
    // Aims at the swatch, but the click goes through the window and lands on the button lying over
    // it.
    clickOn(dialog, dialog.swatch(tag));

    QCOMPARE(script.presets.size(), 1);
    const QColor preset = script.presets.front();
    // Row 2 holds a system colour reference, so the preset is compared with the resolved colour;
    // for the other rows resolving makes no difference to the plain value.
    QCOMPARE(preset, display::toQColor(display::resolveColor(scheme.Colors[tag])));
    QCOMPARE(display::fromQColor(preset) & display::SystemColorBit, 0u);

    auto coloursAfter = coloursBefore;
    // The chosen colour, red 0x12, green 0xC0, blue 0x81, in Color's byte order.
    coloursAfter[tag] = 0x81C012;
    auto lightsAfter = lightsBefore;
    if (tag != 0)
        lightsAfter[tag] = display::LightColor(0x81C012);
    QCOMPARE(listOf(dialog.EdColors), listOf(coloursAfter));
    QCOMPARE(listOf(dialog.EdLights), listOf(lightsAfter));
    dialog.close();
}

void ColorWinTest::cancelledPickLeavesTheSwatch()
{
    ColorScheme scheme = customScheme();
    ScriptedPicker script; // no answers: every pick is cancelled
    TColorFrm dialog(scheme);
    dialog.setColorPicker(script.picker());
    openAndWait(dialog);
    // Taken before the paint counter is installed, because grabbing the dialog paints the swatch
    // too and would be counted.
    const QImage before = swatchImage(dialog, 2);
    const auto coloursBefore = dialog.EdColors;
    const auto lightsBefore = dialog.EdLights;

    // The dialog is repainted after the pick even though nothing changed.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            // Returning false passes the event on, so the swatch still paints itself while being
            // counted.
            return false;
        }
    } counter;
    dialog.swatch(2)->installEventFilter(&counter);
    clickOn(dialog, dialog.swatchButton(2));
    QCOMPARE(script.presets.size(), 1);
    // Has to come before the next swatchImage() call, whose own painting would satisfy it.
    QVERIFY(counter.paints > 0);

    QCOMPARE(listOf(dialog.EdColors), listOf(coloursBefore));
    QCOMPARE(listOf(dialog.EdLights), listOf(lightsBefore));
    QCOMPARE(swatchImage(dialog, 2), before);
    clickOn(dialog, dialog.okButton());
    QCOMPARE(listOf(scheme.Colors), listOf(customScheme().Colors));
    QCOMPARE(listOf(scheme.LightColors), listOf(customScheme().LightColors));
}

void ColorWinTest::defaultsCloseWithTheDefaultScheme()
{
    ColorScheme scheme = customScheme();
    ScriptedPicker script;
    script.answers = {QColor(10, 20, 30)};
    TColorFrm dialog(scheme);
    dialog.setColorPicker(script.picker());
    // finished is emitted while the dialog is closing, so the check inside sees the scheme at the
    // moment a caller would first read it.
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&] {
        QVERIFY(scheme == defaultScheme()); // already in place when the result is known
    });
    openAndWait(dialog);
    // A pick made beforehand must be overwritten by the defaults along with everything else.
    clickOn(dialog, dialog.swatchButton(1));
    clickOn(dialog, dialog.defaultsButton());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(scheme == defaultScheme());
    QCOMPARE(listOf(dialog.EdColors), listOf(defaultScheme().Colors));
}

// Nothing of an earlier dialog survives, and the working copies are taken when the dialog shows.
void ColorWinTest::eachOpeningStartsFromTheCurrentScheme()
{
    ColorScheme scheme = defaultScheme();
    {
        ScriptedPicker script;
        script.answers = {QColor(200, 100, 50)};
        TColorFrm first(scheme);
        first.setColorPicker(script.picker());
        openAndWait(first);
        clickOn(first, first.swatchButton(4));
        clickOn(first, first.okButton());
    }
    // QColor(200, 100, 50) is C8, 64, 32 in hex, stored in reverse as 0x3264C8.
    QCOMPARE(scheme.Colors[4], Color(0x3264C8));

    TColorFrm second(scheme);
    scheme.Colors[1] = 0x0A0B0C; // changed after the dialog was made, before it shows
    scheme.updateLightColors();
    openAndWait(second);
    QCOMPARE(listOf(second.EdColors), listOf(scheme.Colors));
    // Starts at 1 because the background has no light colour to compare.
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(second.EdLights[i], scheme.LightColors[i]);
    second.close();
}

void ColorWinTest::customColoursStartWhite()
{
    // Custom colours are shared by the whole process, so every slot is first given a colour other
    // than white, such as (1, 2, 3) in slot 1. White slots afterwards can then only come from the
    // dialog.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(i, 2 * i, 3 * i));
    ColorScheme scheme = defaultScheme();
    // Constructing the dialog is enough to reset the slots; it is never shown here.
    TColorFrm dialog(scheme);
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QCOMPARE(QColorDialog::customColor(i), QColor(Qt::white));
}

void ColorWinTest::defaultPickerIsQtsColourDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

// Without a scripted picker, a pick runs Qt's own colour dialog modally, preset to the row's colour.
void ColorWinTest::defaultPickerIsQtsColourDialog()
{
    QFETCH(bool, accept);
    ColorScheme scheme = customScheme();
    TColorFrm dialog(scheme);
    openAndWait(dialog);
    QColor preset;
    bool nonNative = false;
    // Queued before PickColor because that call blocks until the picker closes. The timer fires
    // inside the picker's own event loop, where the lambda inspects it, sets a colour and ends it.
    QTimer::singleShot(0, &dialog, [&] {
        auto *picker = dialog.findChild<QColorDialog *>();
        QVERIFY(picker);
        QVERIFY(picker->isModal());
        preset = picker->currentColor();
        nonNative = picker->testOption(QColorDialog::DontUseNativeDialog);
        // Set in both cases, so the cancelled row proves that a colour chosen in the picker is
        // dropped on reject.
        picker->setCurrentColor(QColor(0x11, 0x22, 0x33));
        if (accept)
            picker->accept();
        else
            picker->reject();
    });
    dialog.PickColor(1);
    // Row 1 holds a plain colour, so it converts directly, with no system reference to resolve.
    QCOMPARE(preset, display::toQColor(scheme.Colors[1]));
    QVERIFY(nonNative);
    QCOMPARE(dialog.EdColors[1], accept ? Color(0x332211) : scheme.Colors[1]);
    QCOMPARE(dialog.EdLights[1], accept ? display::LightColor(0x332211) : scheme.LightColors[1]);
    dialog.close();
}

/// Each swatch row is a button named by its role and its colour, a pick renaming it at once.
void ColorWinTest::swatchesNamedByRoleAndColour()
{
    ColorScheme scheme = defaultScheme();
    ScriptedPicker script;
    script.answers = {QColor(255, 128, 0)};
    TColorFrm dialog(scheme);
    dialog.setColorPicker(script.picker());
    openAndWait(dialog);
    const auto nameOf = [&](int tag) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(dialog.swatchButton(tag));
        // Any role other than a button yields an empty string, so a wrong role fails the name
        // comparison below.
        return button->role() == QAccessible::Button ? button->text(QAccessible::Name) : QString();
    };
    // Indexed by tag. The colour words belong to the default scheme, so changing a default means
    // changing its name here.
    const QStringList expected{
        QStringLiteral("Цвет фона: чёрный"),           QStringLiteral("Цвет кубика № 1: зелёный"),
        QStringLiteral("Цвет кубика № 2: фиолетовый"), QStringLiteral("Цвет кубика № 3: красный"),
        QStringLiteral("Цвет кубика № 4: бирюзовый"),  QStringLiteral("Цвет кубика № 5: синий")};
    for (int tag = 0; tag < 6; ++tag)
        QCOMPARE(nameOf(tag), expected[tag]);
    clickOn(dialog, dialog.swatchButton(3));
    // Read straight after the click, with the dialog still open: the name has to follow the
    // working copy and not the scheme, which Ok has not yet written.
    QCOMPARE(nameOf(3), QStringLiteral("Цвет кубика № 3: оранжевый"));
    dialog.reject();
}

QTEST_MAIN(ColorWinTest)
#include "ColorWinTest.moc"
