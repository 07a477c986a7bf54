// Draws a program's SVG icon as PNG bitmaps, one for each size given: the icon theme's bitmaps and those the window
// icon is made of, so that the programs draw no SVG at start-up: Qt's SVG renderer hands large drawings to worker
// threads and waits for them, which never come where the process may start no more threads.
//   make_window_icons ICON.svg FOLDER SIZE...   writes FOLDER/icon-SIZE.png for each SIZE

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_window_icons ICON.svg FOLDER SIZE...\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    for (int i = 3; i < argc; ++i) {
        bool isNumber = false;
        const int side = QString::fromLatin1(argv[i]).toInt(&isNumber);
        if (!isNumber || side < 1 || side > 1024) {
            std::fprintf(stderr, "make_window_icons: %s is not a size from 1 to 1024\n", argv[i]);
            return 2;
        }
        QImageReader reader(source, "svg");
        reader.setScaledSize(QSize(side, side));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "make_window_icons: cannot draw %s: %s (Qt's SVG image plugin is needed)\n", argv[1],
                         qPrintable(reader.errorString()));
            return 1;
        }
        const QString target = QStringLiteral("%1/icon-%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(side);
        if (!image.save(target, "PNG")) {
            std::fprintf(stderr, "make_window_icons: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
