// The game's message boxes: the error box and the plain message.
#include "ErrorBox.h"

#include "AppIcon.h"
#include "Look.h"
#include "Texts.h"
#include "Modal.h"

#include <QMessageBox>
#include <QShowEvent>

namespace {

// The toolkit centres a box over its owner; the game's boxes stand in the middle of the screen,
// still owned by the window they block, so that a window manager keeps them above it.
class ScreenCentredBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // settles the box's size
        if (!event->spontaneous())
            look::centreOnScreen(this);
    }
};

void showBox(QMessageBox::Icon icon, QWidget *owner, const QString &text)
{
    ScreenCentredBox box(icon, QString::fromUtf8(game::texts::AppTitle), text, QMessageBox::Ok, owner);
    box.setWindowIcon(appIcon());
    execModal(box, owner);
}

} // namespace

void showErrorBox(QWidget *parent, const QString &text)
{
    showBox(QMessageBox::Critical, parent, text);
}

void showMessage(QWidget *owner, const QString &text)
{
    showBox(QMessageBox::NoIcon, owner, text);
}
