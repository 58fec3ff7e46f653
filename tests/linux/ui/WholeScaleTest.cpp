// The factors a player or a desktop sets by hand, rounded to whole ones before the toolkit reads them.
#include "WholeScale.h"

#include <QGuiApplication>
#include <QTest>

class WholeScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void roundedFactor_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("rounded");
        QTest::newRow("whole") << QByteArray("2") << QByteArray("2");
        QTest::newRow("a quarter up") << QByteArray("1.25") << QByteArray("1");
        QTest::newRow("halfway goes up") << QByteArray("1.5") << QByteArray("2");
        QTest::newRow("three quarters up") << QByteArray("1.75") << QByteArray("2");
        QTest::newRow("just under 3") << QByteArray("2.9999") << QByteArray("3");
        QTest::newRow("halfway to 3") << QByteArray("2.5") << QByteArray("3");
        QTest::newRow("below 1") << QByteArray("0.4") << QByteArray("1");
        QTest::newRow("with blanks") << QByteArray(" 1.5 ") << QByteArray("2");
        // What the toolkit would not take as a factor stays for it to refuse.
        QTest::newRow("zero") << QByteArray("0") << QByteArray("0");
        QTest::newRow("negative") << QByteArray("-2") << QByteArray("-2");
        QTest::newRow("not a number") << QByteArray("big") << QByteArray("big");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    /// A factor rounds to the nearest whole one, halfway up, and never below 1.
    void roundedFactor()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, rounded);
        QCOMPARE(scale::roundedFactor(text), rounded);
    }

    void roundedScreenFactors_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("rounded");
        QTest::newRow("one screen") << QByteArray("1.5") << QByteArray("2");
        QTest::newRow("screens in order") << QByteArray("1.25;2.75") << QByteArray("1;3");
        QTest::newRow("screens by name") << QByteArray("DP-1=1.5;HDMI-1=1") << QByteArray("DP-1=2;HDMI-1=1");
        QTest::newRow("trailing separator") << QByteArray("2.6;") << QByteArray("3;");
        QTest::newRow("unreadable entry kept") << QByteArray("DP-1=x;1.5") << QByteArray("DP-1=x;2");
    }
    /// Each screen's factor rounds alike, names and order kept.
    void roundedScreenFactors()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, rounded);
        QCOMPARE(scale::roundedScreenFactors(text), rounded);
    }

    void environment_data()
    {
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QByteArray>("policyAfter"); // empty: unset
        QTest::newRow("pass-through dropped") << QByteArray("PassThrough") << QByteArray();
        QTest::newRow("in any letter case") << QByteArray("passthrough") << QByteArray();
        QTest::newRow("a whole rounding stands") << QByteArray("Floor") << QByteArray("Floor");
    }
    /// Before the application starts, every factor in the environment is whole and the
    /// toolkit rounds the desktop's own factor too.
    void environment()
    {
        QFETCH(QByteArray, policy);
        QFETCH(QByteArray, policyAfter);
        qputenv("QT_SCALE_FACTOR", "1.5");
        qputenv("QT_SCREEN_SCALE_FACTORS", "DP-1=2.5");
        qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", policy);
        scale::useWholeFactors();
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
        QCOMPARE(qgetenv("QT_SCREEN_SCALE_FACTORS"), QByteArray("DP-1=3"));
        QCOMPARE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR_ROUNDING_POLICY"), !policyAfter.isEmpty());
        QCOMPARE(qgetenv("QT_SCALE_FACTOR_ROUNDING_POLICY"), policyAfter);
        QCOMPARE(QGuiApplication::highDpiScaleFactorRoundingPolicy(),
                 Qt::HighDpiScaleFactorRoundingPolicy::Round);
    }
};

// No application object: the rounding is set up before there is one.
QTEST_APPLESS_MAIN(WholeScaleTest)
#include "WholeScaleTest.moc"
