// The colour dialog, with a scripted picker in place of the modal one: swatches, Ok, cancel, defaults.
#include "ColorWin.h"

#include "QtDisplay.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <deque>

using display::Color;
using display::ColorScheme;

Q_DECLARE_METATYPE(display::ColorScheme)

class ColorWinTest : public QObject
{
    Q_OBJECT

public:
    // Qt keeps the colour picker's custom colours in the user's settings; a test run must not
    // touch the real ones.
    static void initMain() { QStandardPaths::setTestModeEnabled(true); }

private slots:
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
    void buttonsReadAndPressedByAScreenReader();
    void keysGoThroughTheButtonsInReadingOrder_data();
    void keysGoThroughTheButtonsInReadingOrder();
    void focusShowsOnceAKeyIsPressed_data();
    void focusShowsOnceAKeyIsPressed();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
};

namespace {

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
    scheme.Colors = {0x203040, 0x00A0B0, 0x80000006, 0x400000, 0x00FF20, 0x102030};
    scheme.updateLightColors();
    return scheme;
}

// Answers picks from a script and remembers what each one was preset to.
struct ScriptedPicker
{
    std::deque<std::optional<QColor>> answers;
    QList<QColor> presets;

    TColorFrm::ColorPicker picker()
    {
        return [this](const QColor &initial, QWidget *) {
            presets.append(initial);
            std::optional<QColor> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        };
    }
};

void openAndWait(TColorFrm &dialog)
{
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

// Opens the dialog and waits until it has the keyboard, which starts on the first swatch.
void openForKeys(TColorFrm &dialog)
{
    dialog.open();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.focusWidget(), dialog.swatchButton(0));
}

// A key as the keyboard gives it: to the window, which hands it to the widget with the focus.
void press(TColorFrm &dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(dialog.windowHandle(), key, modifiers);
}

// Clicks through the window, so the click lands on whatever lies on top at that point.
void clickOn(TColorFrm &dialog, const QWidget *control)
{
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, control->geometry().center());
}

// Lists print their items when a comparison fails; arrays do not.
QList<Color> listOf(const std::array<Color, 6> &colors)
{
    return QList<Color>(colors.begin(), colors.end());
}

QRect rowRect(int tag)
{
    return QRect(11, 11 + 31 * tag, 184, 25);
}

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
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
    QVERIFY(!dialog.windowIcon().isNull());

    openAndWait(dialog);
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
    const auto borderLit = [&] {
        const QImage image = dialog.grab().toImage();
        int lit = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            lit += (image.pixelColor(x, r.top()) != Qt::black)
                + (image.pixelColor(x, r.bottom()) != Qt::black);
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            lit += (image.pixelColor(r.left(), y) != Qt::black)
                + (image.pixelColor(r.right(), y) != Qt::black);
        return lit;
    };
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
    QTest::newRow("background") << 0 << Color(0x800000) << QColor(0, 0, 128) << white << grey;
    QTest::newRow("white background keeps its edges") << 0 << Color(0xFFFFFF) << white << white << grey;
    QTest::newRow("cube purple") << 2 << Color(0x800080) << QColor(128, 0, 128) << QColor(255, 0, 255)
                                 << black;
    QTest::newRow("cube with a channel at 255 lights white")
        << 3 << Color(0x0000FF) << QColor(255, 0, 0) << white << black;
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
    scheme.updateLightColors();
    TColorFrm dialog(scheme);
    openAndWait(dialog);
    const QImage image = swatchImage(dialog, tag);
    dialog.close();

    QImage expected(25, 25, QImage::Format_RGB32);
    expected.fill(fill);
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
            QVERIFY2(pixel.red() == 0 && pixel.green() == pixel.blue(),
                     qPrintable(QStringLiteral("label pixel (%1, %2)").arg(x).arg(y)));
        }
    }
    QVERIFY(lit_pixels > 0);
}

void ColorWinTest::okWithoutPicksKeepsTheScheme_data()
{
    QTest::addColumn<ColorScheme>("scheme");
    QTest::newRow("defaults") << defaultScheme();
    QTest::newRow("custom, with a system colour") << customScheme();
}

void ColorWinTest::okWithoutPicksKeepsTheScheme()
{
    QFETCH(ColorScheme, scheme);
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
    ColorScheme expected = scheme;
    expected.Colors[0] = 0x0000FF; // the background takes no light colour
    expected.Colors[3] = 0x336699;
    expected.LightColors[3] = display::LightColor(0x336699);
    expected.Colors[5] = 0xFFFFFF;
    expected.LightColors[5] = display::clBtnHighlight;

    ScriptedPicker script;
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
    QCOMPARE(script.presets.size(), 3);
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
    clickOn(dialog, dialog.swatch(tag));

    QCOMPARE(script.presets.size(), 1);
    const QColor preset = script.presets.front();
    QCOMPARE(preset, display::toQColor(display::resolveColor(scheme.Colors[tag])));
    QCOMPARE(display::fromQColor(preset) & display::SystemColorBit, 0u);

    auto coloursAfter = coloursBefore;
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
            return false;
        }
    } counter;
    dialog.swatch(2)->installEventFilter(&counter);
    clickOn(dialog, dialog.swatchButton(2));
    QCOMPARE(script.presets.size(), 1);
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
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&] {
        QVERIFY(scheme == defaultScheme()); // already in place when the result is known
    });
    openAndWait(dialog);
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
    QCOMPARE(scheme.Colors[4], Color(0x3264C8));

    TColorFrm second(scheme);
    scheme.Colors[1] = 0x0A0B0C; // changed after the dialog was made, before it shows
    scheme.updateLightColors();
    openAndWait(second);
    QCOMPARE(listOf(second.EdColors), listOf(scheme.Colors));
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(second.EdLights[i], scheme.LightColors[i]);
    second.close();
}

void ColorWinTest::customColoursStartWhite()
{
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(i, 2 * i, 3 * i));
    ColorScheme scheme = defaultScheme();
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
    QTimer::singleShot(0, &dialog, [&] {
        auto *picker = dialog.findChild<QColorDialog *>();
        QVERIFY(picker);
        QVERIFY(picker->isModal());
        preset = picker->currentColor();
        nonNative = picker->testOption(QColorDialog::DontUseNativeDialog);
        picker->setCurrentColor(QColor(0x11, 0x22, 0x33));
        if (accept)
            picker->accept();
        else
            picker->reject();
    });
    dialog.PickColor(1);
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
        return button->role() == QAccessible::Button ? button->text(QAccessible::Name) : QString();
    };
    const QStringList expected{
        QStringLiteral("Цвет фона: чёрный"),           QStringLiteral("Цвет кубика № 1: зелёный"),
        QStringLiteral("Цвет кубика № 2: фиолетовый"), QStringLiteral("Цвет кубика № 3: красный"),
        QStringLiteral("Цвет кубика № 4: бирюзовый"),  QStringLiteral("Цвет кубика № 5: синий")};
    for (int tag = 0; tag < 6; ++tag)
        QCOMPARE(nameOf(tag), expected[tag]);
    clickOn(dialog, dialog.swatchButton(3));
    QCOMPARE(nameOf(3), QStringLiteral("Цвет кубика № 3: оранжевый"));
    dialog.reject();
}

/// The caption buttons are named by their captions; a screen reader's press runs a swatch's
/// picker or closes the dialog as a click does.
void ColorWinTest::buttonsReadAndPressedByAScreenReader()
{
    ColorScheme scheme = customScheme();
    ScriptedPicker script;
    TColorFrm dialog(scheme);
    dialog.setColorPicker(script.picker());
    openForKeys(dialog);
    const auto button = [](QWidget *widget) { return QAccessible::queryAccessibleInterface(widget); };
    const std::pair<QWidget *, QString> captions[]
        = {{dialog.okButton(), QStringLiteral("Ok")},
           {dialog.cancelButton(), QStringLiteral("Отмена")},
           {dialog.defaultsButton(), QStringLiteral("Цвета по умолчанию")}};
    for (const auto &[widget, caption] : captions) {
        QCOMPARE(button(widget)->role(), QAccessible::Button);
        QCOMPARE(button(widget)->text(QAccessible::Name), caption);
        QVERIFY(button(widget)->state().focusable);
        QVERIFY(button(widget)->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
    QVERIFY(button(dialog.swatchButton(0))->state().focused);
    QCOMPARE(QAccessible::queryAccessibleInterface(&dialog)->role(), QAccessible::Dialog);

    button(dialog.swatchButton(2))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(script.presets.size(), 1);
    QCOMPARE(script.presets.front(), display::toQColor(display::resolveColor(scheme.Colors[2])));
    button(dialog.cancelButton())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

struct KeyPress
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
using Keys = QList<KeyPress>;
Q_DECLARE_METATYPE(KeyPress)

void ColorWinTest::keysGoThroughTheButtonsInReadingOrder_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("focused"); // in reading order: swatches 0..5, defaults, Ok, cancel
    const KeyPress tab{Qt::Key_Tab, {}};
    const KeyPress backtab{Qt::Key_Tab, Qt::ShiftModifier};
    const KeyPress up{Qt::Key_Up, {}};
    const KeyPress down{Qt::Key_Down, {}};
    QTest::newRow("opened") << Keys{} << 0;
    QTest::newRow("Tab") << Keys{tab} << 1;
    QTest::newRow("Tab to the defaults") << Keys(6, tab) << 6;
    QTest::newRow("Tab to Ok") << Keys(7, tab) << 7;
    QTest::newRow("Tab to Отмена") << Keys(8, tab) << 8;
    QTest::newRow("Tab past Отмена starts over") << Keys(9, tab) << 0;
    QTest::newRow("Shift+Tab goes back to Отмена") << Keys{backtab} << 8;
    QTest::newRow("Shift+Tab twice") << Keys{backtab, backtab} << 7;
    QTest::newRow("Down to the third cube row") << Keys(4, down) << 4;
    QTest::newRow("Down, Down, Up") << Keys{down, down, up} << 1;
    QTest::newRow("Right and Left as Down and Up")
        << Keys{{Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Left, {}}} << 1;
    const KeyPress left{Qt::Key_Left, {}};
    const KeyPress right{Qt::Key_Right, {}};
    QTest::newRow("Up stops at the first swatch") << Keys{down, up, up} << 0;
    QTest::newRow("Left on the first swatch stays") << Keys{left} << 0;
    QTest::newRow("Left stops at the first swatch") << Keys{right, right, left, left, left, left} << 0;
    QTest::newRow("Left from Отмена stops at the first swatch") << (Keys{backtab} + Keys(10, left)) << 0;
    QTest::newRow("Down stops at Отмена") << Keys(12, down) << 8;
    QTest::newRow("Right stops at Отмена") << Keys(12, right) << 8;
    QTest::newRow("Tab then arrows") << Keys{tab, tab, down, down, down} << 5;
}

// Tab and Shift+Tab go through the six swatches top down, the defaults, Ok and Отмена, round and
// round; the arrows go the same way and stop at either end.
void ColorWinTest::keysGoThroughTheButtonsInReadingOrder()
{
    QFETCH(Keys, keys);
    QFETCH(int, focused);
    ColorScheme scheme = defaultScheme();
    TColorFrm dialog(scheme);
    dialog.setColorPicker(ScriptedPicker().picker());
    const QList<QWidget *> order{dialog.swatchButton(0),  dialog.swatchButton(1), dialog.swatchButton(2),
                                 dialog.swatchButton(3),  dialog.swatchButton(4), dialog.swatchButton(5),
                                 dialog.defaultsButton(), dialog.okButton(),      dialog.cancelButton()};
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(dialog.readingOrder(i), order[i]);
    openForKeys(dialog);
    for (const KeyPress &key : keys)
        press(dialog, key.key, key.modifiers);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.focusWidget(), order[focused]);
    QCOMPARE(QApplication::focusWidget(), order[focused]);
    QAccessibleInterface *focus = QAccessible::queryAccessibleInterface(order[focused]);
    QVERIFY(focus->state().focused);
    dialog.close();
}

void ColorWinTest::focusShowsOnceAKeyIsPressed_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<Color>("color");
    QTest::newRow("background black") << 0 << Color(0x000000);
    QTest::newRow("background white") << 0 << Color(0xFFFFFF);
    QTest::newRow("background mid grey") << 0 << Color(0x808080);
    QTest::newRow("cube white") << 1 << Color(0xFFFFFF);
    QTest::newRow("cube black") << 2 << Color(0x000000);
    QTest::newRow("cube yellow") << 3 << Color(0x00FFFF);
    QTest::newRow("cube cyan") << 4 << Color(0xFFFF00);
    QTest::newRow("cube mid grey") << 5 << Color(0x7F7F7F);
    QTest::newRow("cube near white") << 1 << Color(0xF0F0F0);
    QTest::newRow("cube dark red") << 2 << Color(0x000080);
    QTest::newRow("cube in a system colour") << 3 << Color(0x80000010);
}

// Focused by the keyboard, a swatch wears the board's mark: a dotted square two pixels inside
// the swatch's edges, every other pixel, in a colour far from the swatch's fill and edges in at
// least one channel by half the range, whatever the player picked; everything else in the row
// stays as it was. Before any key, the focus that the first swatch holds shows nothing.
void ColorWinTest::focusShowsOnceAKeyIsPressed()
{
    QFETCH(int, tag);
    QFETCH(Color, color);
    ColorScheme scheme = defaultScheme();
    scheme.Colors[tag] = color;
    scheme.updateLightColors();
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().topLeft()); // away from the dialog
    TColorFrm dialog(scheme);
    openForKeys(dialog);
    // The first swatch has the focus, and it shows nothing yet.
    const QImage opened = dialog.grab().toImage();
    dialog.swatchButton(0)->clearFocus();
    QCOMPARE(dialog.grab().toImage(), opened);
    dialog.swatchButton(0)->setFocus(Qt::ActiveWindowFocusReason);
    const QImage plain = swatchImage(dialog, tag);
    for (int i = 0; i < tag; ++i)
        press(dialog, Qt::Key_Down);
    if (tag == 0) { // a key that goes nowhere shows the focus all the same
        press(dialog, Qt::Key_Up);
        QCOMPARE(dialog.focusWidget(), dialog.swatchButton(0));
    }
    const QImage marked = swatchImage(dialog, tag);
    const QColor fill = plain.pixelColor(12, 12);
    const QColor lit = plain.pixelColor(0, 0);
    const QColor shaded = plain.pixelColor(24, 24);
    const auto far = [](const QColor &a, const QColor &b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                         std::abs(a.blue() - b.blue())})
            >= 128;
    };
    QColor mark;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const bool onSquare
                = x >= 2 && x <= 22 && y >= 2 && y <= 22 && (x == 2 || x == 22 || y == 2 || y == 22);
            const QString where = QStringLiteral("pixel (%1, %2)").arg(x).arg(y);
            if (!onSquare || (x + y) % 2 != 0) {
                QVERIFY2(marked.pixelColor(x, y) == plain.pixelColor(x, y), qPrintable(where));
                continue;
            }
            if (!mark.isValid())
                mark = marked.pixelColor(x, y);
            QVERIFY2(marked.pixelColor(x, y) == mark, qPrintable(where));
        }
    }
    QVERIFY(far(mark, fill) && far(mark, lit) && far(mark, shaded));

    // The caption buttons wear a dotted frame two pixels inside their edges.
    for (int i = tag; i < 8; ++i)
        press(dialog, Qt::Key_Down);
    QCOMPARE(dialog.focusWidget(), dialog.cancelButton());
    const QRect cancel = dialog.cancelButton()->geometry();
    const QImage framed = dialog.grab().toImage();
    const QRect dotted = cancel.adjusted(2, 2, -3, -2); // 85 × 21: a dot in each corner
    const QColor dot = framed.pixelColor(dotted.topLeft());
    QVERIFY(far(dot, Qt::black) && far(dot, Qt::yellow));
    for (const QPoint &corner : {dotted.topRight(), dotted.bottomLeft(), dotted.bottomRight()})
        QCOMPARE(framed.pixelColor(corner), dot);
    QCOMPARE(framed.pixelColor(dotted.topLeft() + QPoint(1, 0)), QColor(Qt::black));
    QCOMPARE(framed.pixelColor(dotted.topRight() + QPoint(1, 0)), QColor(Qt::black));
    QCOMPARE(framed.pixelColor(cancel.topLeft()), QColor(Qt::black)); // the pointer's frame is off
    dialog.close();
}

void ColorWinTest::keysPressTheFocusedButton_data()
{
    QTest::addColumn<int>("downs"); // Down presses from the first swatch
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("picks"); // how many times the picker ran
    QTest::addColumn<int>("result"); // -1: still open
    QTest::newRow("Space on a swatch") << 3 << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1 << -1;
    QTest::newRow("Return on a swatch") << 3 << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1 << -1;
    QTest::newRow("keypad Enter on the background")
        << 0 << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1 << -1;
    QTest::newRow("Return on Ok") << 7 << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 0
                                  << int(QDialog::Accepted);
    QTest::newRow("Space on Отмена") << 8 << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 0
                                     << int(QDialog::Rejected);
    QTest::newRow("Return on the defaults")
        << 6 << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 0 << int(QDialog::Accepted);
    QTest::newRow("Esc on a swatch") << 2 << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << 0
                                     << int(QDialog::Rejected);
    QTest::newRow("Esc on Ok") << 7 << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << 0
                               << int(QDialog::Rejected);
}

// Space, Return and keypad Enter press the focused button as a click would: a swatch runs the
// picker for its own row, Ok keeps, the defaults button restores, Отмена cancels; Esc cancels
// wherever the focus is. A pick made by keys is kept by Ok like one made by the pointer.
void ColorWinTest::keysPressTheFocusedButton()
{
    QFETCH(int, downs);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, picks);
    QFETCH(int, result);
    ColorScheme scheme = customScheme();
    ScriptedPicker script;
    script.answers = {QColor(0x12, 0x34, 0x56)};
    TColorFrm dialog(scheme);
    dialog.setColorPicker(script.picker());
    openForKeys(dialog);
    for (int i = 0; i < downs; ++i)
        press(dialog, Qt::Key_Down);
    press(dialog, Qt::Key(key), modifiers);
    QCOMPARE(script.presets.size(), picks);
    if (picks) {
        const int tag = downs;
        QCOMPARE(script.presets.front(), display::toQColor(display::resolveColor(scheme.Colors[tag])));
        QCOMPARE(dialog.EdColors[tag], Color(0x563412));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), dialog.swatchButton(tag));
        for (int i = tag; i < 7; ++i)
            press(dialog, Qt::Key_Down);
        QCOMPARE(dialog.focusWidget(), dialog.okButton());
        press(dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(scheme.Colors[tag], Color(0x563412));
        return;
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    const bool defaults = downs == 6;
    QVERIFY(scheme == (defaults ? defaultScheme() : customScheme()));
}

QTEST_MAIN(ColorWinTest)
#include "ColorWinTest.moc"
