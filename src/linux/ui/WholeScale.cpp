// The desktop's scale for the game's windows, rounded to a whole number of device pixels
// (display::wholeFactor): at 1.5 the toolkit would smooth the picture or make every other bevel
// two pixels wide, and 2 is nearer 1.5 (a third too big) than 1 (a third too small).
#include "WholeScale.h"

#include "Geometry.h"

#include <QGuiApplication>

namespace scale {

namespace {

const char ScaleFactor[] = "QT_SCALE_FACTOR";
const char ScreenFactors[] = "QT_SCREEN_SCALE_FACTORS";
const char RoundingPolicy[] = "QT_SCALE_FACTOR_ROUNDING_POLICY";

// Rewrites the variable `name`, when it is set, with `round` applied to its value.
void roundVariable(const char *name, QByteArray (*round)(QByteArrayView))
{
    if (!qEnvironmentVariableIsSet(name))
        return;
    const QByteArray value = qgetenv(name);
    const QByteArray rounded = round(value);
    if (rounded != value)
        qputenv(name, rounded);
}

} // namespace

QByteArray roundedFactor(QByteArrayView text)
{
    bool ok = false;
    const double factor = text.toByteArray().toDouble(&ok);
    if (!ok || !(factor > 0))
        return text.toByteArray();
    return QByteArray::number(display::wholeFactor(factor), 'f', 0);
}

QByteArray roundedScreenFactors(QByteArrayView text)
{
    // Each entry is a factor, or a screen's name, '=' and a factor; the name may hold '='.
    QList<QByteArray> entries = text.toByteArray().split(';');
    for (QByteArray &entry : entries) {
        const qsizetype equals = entry.lastIndexOf('=');
        entry = entry.left(equals + 1) + roundedFactor(entry.mid(equals + 1));
    }
    return entries.join(';');
}

void useWholeFactors()
{
    // For the factor the desktop gives (its dpi over 96, a Wayland output's scale).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // The toolkit takes a rounding policy from the environment before ours; every one but
    // PassThrough gives whole factors, and a player's choice among those stands.
    if (qEnvironmentVariable(RoundingPolicy).compare(QLatin1String("PassThrough"), Qt::CaseInsensitive) == 0)
        qunsetenv(RoundingPolicy);
    // Factors set by hand, which no policy rounds.
    roundVariable(ScaleFactor, roundedFactor);
    roundVariable(ScreenFactors, roundedScreenFactors);
}

} // namespace scale
