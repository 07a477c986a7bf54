#pragma once

#include "app/form1.h"
#include "bitmap/bitmap_file.h"
#include "replay/replay_session.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace waves {

/// A colour channel that went through OpenGL as value / 256 and came back as a byte out of 255: true when the
/// byte seen is the one sent, give or take one.
bool channelMatches(int seen, int sent);

/// The pixels of the image that are not black.
int litPixels(const QImage &image);

/// The widget's pixels as the X server holds them in its window, once the repaints asked for so far have been done,
/// one image pixel per device pixel: what the user sees, never a repaint done for the reading.
QImage shownOnScreen(QWidget &widget);

/// Drags the local file onto the widget and drops it there, through Qt's drag and drop events as the window
/// system delivers them: entering, moving, dropping. True when the widget accepted the drop.
bool dropFile(QWidget &target, const QString &path);
/// The same for the file of a URL, whose path may hold any bytes, percent-encoded.
bool dropUrl(QWidget &target, const QUrl &url);

/// A millisecond counter that never moves: the readout always says 0, and nothing depends on wall-clock time.
class StillClock final : public TickClock {
public:
    std::uint32_t milliseconds() override { return 0; }
};

/// Makes a folder the current one while it lives, and the one before it current again when it goes.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString &folder) : m_previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    QString m_previous;
};

/// A temporary folder that holds a start-up picture as tmp400.bmp, and the windows and replay drivers started on
/// it: what the window tests share.
class StartUpFolder {
public:
    /// Writes the picture into a new temporary folder; isValid() says whether that worked.
    explicit StartUpFolder(const RgbPicture &picture);

    /// True when the folder and its picture were written.
    bool isValid() const { return m_valid; }
    /// The folder's path.
    QString path() const { return m_folder.path(); }

    /// The variant's window through start-up with this folder as the current one, its timer stopped so that each
    /// test runs the ticks it needs itself; with exposed, once it is on screen; with a picture named, on that
    /// picture as a start with it on the command line. Null when start-up or exposure fails.
    std::unique_ptr<Form1> startedForm(Variant variant, RandomSource &random, TickClock &clock, bool exposed = false,
                                       const std::optional<std::string> &picture = std::nullopt) const;
    /// The variant's replay driver through `image` of this folder's picture and `start`, its dumps going to out.
    std::unique_ptr<ReplaySession> startedDriver(Variant variant, std::ostream &out) const;

private:
    QTemporaryDir m_folder;
    bool m_valid = false;
};

} // namespace waves
