// The game's error box.
#include "ErrorBox.h"

#include "Modal.h"

#include <QMessageBox>

// Shows `text` in a critical message box with one OK button, run through execModal.
void showErrorBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Гримзы"), text, QMessageBox::Ok, parent);
    execModal(box, parent);
}
