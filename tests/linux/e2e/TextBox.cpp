// A one-line text box of the game's toolkit for the typing test: Return writes what it holds,
// in UTF-8, to the file named on the command line and ends it.
#include <QApplication>
#include <QFile>
#include <QLineEdit>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    QLineEdit box;
    box.setWindowTitle(QStringLiteral("Text box"));
    QObject::connect(&box, &QLineEdit::returnPressed, [&] {
        QFile file(path);
        const bool written = file.open(QIODevice::WriteOnly) && file.write(box.text().toUtf8()) >= 0;
        app.exit(written ? 0 : 1);
    });
    box.show();
    return app.exec();
}
