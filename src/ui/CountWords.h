// Numbers with the Russian word for what they count, in the form the number takes.
#pragma once

#include <QString>

namespace a11y {

// «1 кубик», «3 кубика», «7 кубиков» and the like: `n` with the word's form for it.
QString countOf(int n, const char *one, const char *few, const char *many);

} // namespace a11y
