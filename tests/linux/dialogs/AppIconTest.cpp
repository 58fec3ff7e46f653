// The application icon: a red and blue checker whose squares have grey and white edges.
#include "AppIcon.h"

#include <QTest>

class AppIconTest : public QObject
{
    Q_OBJECT
private slots:
    void pixels_data();
    void pixels();
    void iconCarriesTheImage();
    void everySize_data();
    void everySize();
};

namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Grey = qRgb(128, 128, 128);
const QRgb White = qRgb(255, 255, 255);

// What the pixel at (x, y) of a 16 × 16 square with this fill should be.
QRgb expectedInSquare(int x, int y, QRgb fill)
{
    if (y == 0 || x == 15)
        return White;
    if (x == 0 || y == 15)
        return Grey;
    return fill;
}

} // namespace

void AppIconTest::pixels_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<QRgb>("fill");
    QTest::newRow("top left") << 0 << 0 << Red;
    QTest::newRow("top right") << 16 << 0 << Blue;
    QTest::newRow("bottom left") << 0 << 16 << Blue;
    QTest::newRow("bottom right") << 16 << 16 << Red;
}

// Every pixel of each square, compared as a whole so a failure shows the first wrong one.
void AppIconTest::pixels()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QRgb, fill);
    const QImage image = appIconImage();
    QCOMPARE(image.size(), QSize(32, 32));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb actual = image.pixel(left + x, top + y);
            if (actual != expectedInSquare(x, y, fill))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(left + x)
                                     .arg(top + y)
                                     .arg(actual, 8, 16)
                                     .arg(expectedInSquare(x, y, fill), 8, 16)));
        }
    }
}

void AppIconTest::iconCarriesTheImage()
{
    const QIcon icon = appIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             appIconImage().convertToFormat(QImage::Format_ARGB32));
}

void AppIconTest::everySize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("edge"); // the width of each edge, in whole pixels
    for (const auto &[size, edge] :
         {std::pair{16, 1}, {22, 1}, {24, 1}, {32, 1}, {48, 1}, {64, 2}, {128, 4}, {256, 8}})
        QTest::addRow("%d px", size) << size << edge;
}

// Each size is drawn for itself: sharp edges of whole pixels across the middle of every square, the
// same checker of fills, and corners where the grey and the white edges meet on the diagonal.
void AppIconTest::everySize()
{
    QFETCH(int, size);
    QFETCH(int, edge);
    const QImage image = appIconImage(size);
    QCOMPARE(image.size(), QSize(size, size));
    const int half = size / 2;
    struct Square
    {
        int left;
        int top;
        QRgb fill;
    };
    for (const Square &square : {Square{0, 0, Red}, {half, 0, Blue}, {0, half, Blue}, {half, half, Red}}) {
        // Across the middle from left to right, and from top to bottom.
        QList<QRgb> across;
        QList<QRgb> down;
        for (int i = 0; i < half; ++i) {
            across += image.pixel(square.left + i, square.top + half / 2);
            down += image.pixel(square.left + half / 2, square.top + i);
        }
        QList<QRgb> expectedAcross(half, square.fill);
        QList<QRgb> expectedDown(half, square.fill);
        for (int i = 0; i < edge; ++i) {
            expectedAcross[i] = Grey;
            expectedAcross[half - 1 - i] = White;
            expectedDown[i] = White;
            expectedDown[half - 1 - i] = Grey;
        }
        QCOMPARE(across, expectedAcross);
        QCOMPARE(down, expectedDown);
        // The corner where the white top meets the grey left side, and where the grey bottom
        // meets the white right side: white on and above the diagonal, grey below it.
        for (int y = 0; y < edge; ++y) {
            for (int x = 0; x < edge; ++x) {
                QCOMPARE(image.pixel(square.left + x, square.top + y), y <= x ? White : Grey);
                QCOMPARE(image.pixel(square.left + half - 1 - x, square.top + half - 1 - y),
                         x <= y ? White : Grey);
            }
        }
        // The corner where the two white edges meet is white; where the two grey edges meet, grey.
        QCOMPARE(image.pixel(square.left + half - 1, square.top), White);
        QCOMPARE(image.pixel(square.left, square.top + half - 1), Grey);
    }
}

QTEST_MAIN(AppIconTest)
#include "AppIconTest.moc"
