// One form after 1, 21, 31…, another after 2-4, 22-24…, the third after the rest and the teens.
#include "CountWords.h"

namespace a11y {

QString countOf(int n, const char *one, const char *few, const char *many)
{
    const int tens = n % 100;
    const int units = n % 10;
    const char *word = many;
    if (tens < 11 || tens > 14) {
        if (units == 1)
            word = one;
        else if (units >= 2 && units <= 4)
            word = few;
    }
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

} // namespace a11y
