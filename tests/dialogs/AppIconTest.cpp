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

QTEST_MAIN(AppIconTest)
#include "AppIconTest.moc"
