// Checks screenshots of a running program's window, taken from the whole X screen.
//   screenshot_check view SHOT SAMPLE WINDOW-X WINDOW-Y
//       the view shows the sample picture pixel for pixel on the drawn range 0..394, black beyond
//   screenshot_check controls SHOT WINDOW-X WINDOW-Y lagoon|shallows
//       every control of the window has something drawn in its rectangle
//   screenshot_check changed BEFORE AFTER WINDOW-X WINDOW-Y
//       the view differs clearly between the two shots
//   screenshot_check same-around BEFORE AFTER WINDOW-X WINDOW-Y WIDTH HEIGHT
//       the ring of screen from 40 to 60 pixels outside the client area is the same in both shots: the window
//       covers no more of the screen than before (its frame lies inside the ring's inner edge)
//   screenshot_check dump SHOT DUMP VIEW-X VIEW-Y SCALE
//       the screen from (VIEW-X, VIEW-Y) on shows the driver's `dump png` DUMP exactly, each of its pixels a block
//       of SCALE x SCALE screen pixels
//   screenshot_check overlaid SHOT DUMP VIEW-X VIEW-Y
//       the screen there shows DUMP with something light laid over it: no pixel darker than the dump's, and some
//       clearly lighter
//   screenshot_check rect-changed BEFORE AFTER X Y WIDTH HEIGHT
//       the rectangle of the screen looks different in the two shots
//   screenshot_check locate SHOT SAMPLE
//       prints "WINDOW-X WINDOW-Y", where the window whose view shows the sample picture has its client area,
//       for a screen whose window positions no tool reports (a Wayland compositor's output)

#include "render/variant.h"

#include <algorithm>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <optional>
#include <vector>

namespace {

constexpr int kViewLeft = 16;
constexpr int kViewTop = 16;
constexpr int kDrawnSide = 395;
constexpr int kViewSide = 400;

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QImage load(const char *path)
{
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull()) {
        std::fprintf(stderr, "screenshot_check: cannot read %s\n", path);
        std::exit(2);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

int checkView(const QImage &shot, const QImage &sample, QPoint window)
{
    const QPoint origin = window + QPoint(kViewLeft, kViewTop);
    long wrong = 0;
    for (int y = 0; y < kViewSide; ++y) {
        for (int x = 0; x < kViewSide; ++x) {
            const QRgb seen = shot.pixel(origin + QPoint(x, y));
            // Pixels 395..399 are never drawn and keep the buffer's black.
            const QRgb expected = (x < kDrawnSide && y < kDrawnSide) ? sample.pixel(x, y) : qRgb(0, 0, 0);
            // Each channel goes through OpenGL as value / 256, so it may come back one lower.
            if (channelDistance(seen, expected) > 2) {
                if (wrong < 5)
                    std::fprintf(stderr, "view pixel (%d, %d): seen %06x, expected %06x\n", x, y, seen & 0xffffff,
                                 expected & 0xffffff);
                ++wrong;
            }
        }
    }
    std::printf("view: %ld of %d pixels differ from the picture\n", wrong, kViewSide * kViewSide);
    return wrong == 0 ? 0 : 1;
}

struct Control {
    const char *name;
    QRect rect;
    bool lagoonOnly;
};

int checkControls(const QImage &shot, QPoint window, bool lagoon)
{
    const std::vector<Control> controls = {
        {"Picture1", {16, 16, 400, 400}, false},   {"Picture2", {16, 424, 399, 50}, false},
        {"Picture3", {424, 16, 50, 399}, false},   {"HScroll1", {16, 496, 169, 17}, false},
        {"HScroll2", {16, 528, 169, 17}, true},    {"Check1", {192, 504, 121, 17}, false},
        {"Check2", {192, 488, 121, 17}, false},    {"Command1", {408, 488, 65, 33}, false},
        {"Command2", {328, 488, 73, 33}, false},   {"Label1", {16, 480, 73, 17}, false},
        {"Label4", {16, 512, 73, 17}, true},       {"Label2", {416, 424, 69, 33}, false},
        {"Label3", {416, 456, 69, 17}, false},
    };
    // A spot of bare window between the column graph and the readouts.
    const QRgb background = shot.pixel(window + QPoint(480, 420));
    int failures = 0;
    for (const Control &control : controls) {
        if (control.lagoonOnly && !lagoon)
            continue;
        int marked = 0;
        const QRect rect = control.rect.translated(window);
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (channelDistance(shot.pixel(x, y), background) > 40)
                    ++marked;
        std::printf("%s: %d marked pixels\n", control.name, marked);
        if (marked < 15)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

int checkChanged(const QImage &before, const QImage &after, QPoint window)
{
    const QPoint origin = window + QPoint(kViewLeft, kViewTop);
    int changed = 0;
    for (int y = 0; y < kDrawnSide; ++y)
        for (int x = 0; x < kDrawnSide; ++x)
            if (channelDistance(before.pixel(origin + QPoint(x, y)), after.pixel(origin + QPoint(x, y))) > 30)
                ++changed;
    std::printf("changed: %d view pixels\n", changed);
    return changed >= 500 ? 0 : 1;
}

int checkSameAround(const QImage &before, const QImage &after, const QRect &client)
{
    const QRect inner = client.adjusted(-40, -40, 40, 40);
    const QRect outer = client.adjusted(-60, -60, 60, 60).intersected(before.rect()).intersected(after.rect());
    int changed = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!inner.contains(x, y) && channelDistance(before.pixel(x, y), after.pixel(x, y)) > 30)
                ++changed;
    std::printf("around the window: %d pixels changed\n", changed);
    return changed == 0 ? 0 : 1;
}

int checkDump(const QImage &shot, const QImage &dump, QPoint view, int scale)
{
    long wrong = 0;
    for (int y = 0; y < kViewSide * scale; ++y)
        for (int x = 0; x < kViewSide * scale; ++x) {
            const QRgb seen = shot.pixel(view + QPoint(x, y)) & 0xffffff;
            const QRgb expected = dump.pixel(x / scale, y / scale) & 0xffffff;
            if (seen != expected) {
                if (wrong < 5)
                    std::fprintf(stderr, "screen pixel (%d, %d) of the view: seen %06x, the dump has %06x\n", x, y, seen,
                                 expected);
                ++wrong;
            }
        }
    std::printf("dump: %ld of %d screen pixels differ from the driver's view\n", wrong, kViewSide * kViewSide * scale * scale);
    return wrong == 0 ? 0 : 1;
}

int checkOverlaid(const QImage &shot, const QImage &dump, QPoint view)
{
    int darker = 0;
    int lighter = 0;
    for (int y = 0; y < kViewSide; ++y)
        for (int x = 0; x < kViewSide; ++x) {
            const QRgb seen = shot.pixel(view + QPoint(x, y));
            const QRgb under = dump.pixel(x, y);
            const int gained = std::min({qRed(seen) - qRed(under), qGreen(seen) - qGreen(under), qBlue(seen) - qBlue(under)});
            lighter += gained > 20;
            darker += gained < 0;
        }
    std::printf("overlaid: %d view pixels lighter than the dump, %d darker\n", lighter, darker);
    return lighter >= 20 && darker == 0 ? 0 : 1;
}

int checkRectChanged(const QImage &before, const QImage &after, const QRect &rect)
{
    int changed = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            changed += channelDistance(before.pixel(x, y), after.pixel(x, y)) > 10;
    std::printf("rect-changed: %d pixels\n", changed);
    return changed >= 20 ? 0 : 1;
}

// The client-area origin whose view shows the sample picture, by its top-left corner first and the whole view
// after; none when no place on the screen shows it.
std::optional<QPoint> locateView(const QImage &shot, const QImage &sample)
{
    constexpr int kCorner = 8;
    const auto matches = [&](QPoint origin, int side) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (channelDistance(shot.pixel(origin + QPoint(x, y)), sample.pixel(x, y)) > 2)
                    return false;
        return true;
    };
    for (int y = 0; y + kViewSide <= shot.height(); ++y)
        for (int x = 0; x + kViewSide <= shot.width(); ++x)
            if (matches(QPoint(x, y), kCorner) && matches(QPoint(x, y), kDrawnSide))
                return QPoint(x, y) - QPoint(kViewLeft, kViewTop);
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("view") && argc == 6)
        return checkView(load(argv[2]), load(argv[3]), QPoint(std::atoi(argv[4]), std::atoi(argv[5])));
    if (mode == QLatin1String("controls") && argc == 6)
        return checkControls(load(argv[2]), QPoint(std::atoi(argv[3]), std::atoi(argv[4])),
                             std::string_view(argv[5]) == waves::variantName(waves::Variant::Lagoon));
    if (mode == QLatin1String("changed") && argc == 6)
        return checkChanged(load(argv[2]), load(argv[3]), QPoint(std::atoi(argv[4]), std::atoi(argv[5])));
    if (mode == QLatin1String("same-around") && argc == 8)
        return checkSameAround(load(argv[2]), load(argv[3]),
                               QRect(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])));
    if (mode == QLatin1String("dump") && argc == 7)
        return checkDump(load(argv[2]), load(argv[3]), QPoint(std::atoi(argv[4]), std::atoi(argv[5])), std::atoi(argv[6]));
    if (mode == QLatin1String("overlaid") && argc == 6)
        return checkOverlaid(load(argv[2]), load(argv[3]), QPoint(std::atoi(argv[4]), std::atoi(argv[5])));
    if (mode == QLatin1String("rect-changed") && argc == 8)
        return checkRectChanged(load(argv[2]), load(argv[3]),
                                QRect(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])));
    if (mode == QLatin1String("locate") && argc == 4) {
        const std::optional<QPoint> window = locateView(load(argv[2]), load(argv[3]));
        if (!window) {
            std::fprintf(stderr, "screenshot_check: no place on %s shows the picture\n", argv[2]);
            return 1;
        }
        std::printf("%d %d\n", window->x(), window->y());
        return 0;
    }
    std::fprintf(stderr, "usage: screenshot_check view|controls|changed|same-around|dump|overlaid|rect-changed|locate ...\n");
    return 2;
}
