// The game's error box.
#include "ErrorBox.h"

#include <QMessageBox>

void showErrorBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Гримзы"), text, QMessageBox::Ok, parent);
    box.exec();
}
