// The desktop's scale for the game's windows, rounded to a whole number of device pixels.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace scale {

// Before the application object exists: windows are enlarged as the desktop asks (its dpi, a
// Wayland output's scale, QT_SCREEN_SCALE_FACTORS, QT_SCALE_FACTOR), by a whole factor, so that
// every pixel of the board becomes a square of whole device pixels. A factor halfway goes up.
void useWholeFactors();

// A factor as QT_SCALE_FACTOR holds it, rounded: "1.5" gives "2", "1.25" gives "1", and none
// goes below 1. Text the toolkit would not take as a factor comes back as it was.
QByteArray roundedFactor(QByteArrayView text);
// QT_SCREEN_SCALE_FACTORS, a list like "1.5" or "DP-1=1.75;HDMI-1=1", with each factor rounded.
QByteArray roundedScreenFactors(QByteArrayView text);

} // namespace scale
