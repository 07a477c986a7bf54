#pragma once

#include "render/image_planes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace waves {

/// Pictures opened while the window runs, each decoded on a thread of its own so that the water, the pointer and
/// the controls go on meanwhile: the picture shown stays until the new one is ready, a second open while one is
/// decoding replaces it, and a decode still running after the decode limit is given up.
class PictureOpening : public QObject {
    Q_OBJECT

public:
    /// How long a decode may take in the window before it is given up. The largest pictures the programs take (a
    /// 150-megapixel JPEG decoded reduced, a 64-megapixel PNG) decode in a few seconds on a slow core; a minute
    /// leaves room for a machine ten times slower, and a file made to hold the decoder up is refused before it
    /// gets that far.
    static constexpr std::chrono::milliseconds kDecodeLimit = std::chrono::seconds(60);
    /// Bytes of stack of each decoding thread, whatever `ulimit -s` says: the decoders' deepest calls take a few
    /// hundred KiB.
    static constexpr unsigned kDecodeStackBytes = 4u << 20;

    /// The decoding of a picture file into what the view shows; it may throw PictureError. It runs on the
    /// decoding threads and so must touch nothing of the window.
    using Decode = std::function<PictureSurface(const std::string &path)>;

    /// Gives up each decode still running decodeLimit after it was asked for.
    explicit PictureOpening(std::chrono::milliseconds decodeLimit = kDecodeLimit, QObject *parent = nullptr);
    /// Gives up every decode still running; waits a moment for each, and leaves to the process's end one that
    /// takes longer.
    ~PictureOpening() override;

    /// Starts decoding the picture file at path (its name's bytes as the file system holds them) with decode; the
    /// one decoding before, if any, is given up.
    void open(const std::string &path, Decode decode);
    /// True while a decode runs that has been neither replaced nor given up.
    bool decoding() const { return m_decoding; }

signals:
    /// The picture last asked for is decoded, ready to be shown.
    void opened(const waves::PictureSurface &picture);
    /// The picture last asked for cannot be used, or took too long; the message says which and why, and what would
    /// do instead where anything would.
    void refused(const QString &message);

private:
    struct Shared;
    struct Outcome;

    void finish(unsigned generation, const std::shared_ptr<Outcome> &outcome);
    void giveUp(unsigned generation, const std::string &path);

    std::chrono::milliseconds m_decodeLimit;
    std::shared_ptr<Shared> m_shared;
    QList<QPointer<QThread>> m_threads;
    unsigned m_generation = 0;
    bool m_decoding = false;
};

} // namespace waves
