#include "app/picture_opening.h"

#include "picture/picture_loader.h"

#include <QTimer>

#include <mutex>
#include <new>
#include <optional>

namespace waves {

// What the decoding threads share with the window: whom to tell, while it lives.
struct PictureOpening::Shared {
    std::mutex guard;
    PictureOpening *receiver = nullptr;
};

// A decode's result: the picture, or why there is none.
struct PictureOpening::Outcome {
    std::optional<PictureSurface> picture;
    std::string refusal;
};

namespace {

// How long the end of the program waits for a decode still running, in milliseconds.
constexpr unsigned long kEndWaitMs = 2000;

// A time as a message gives it: whole seconds as such ("60 s"), any other in milliseconds.
std::string durationText(std::chrono::milliseconds time)
{
    if (time.count() % 1000 == 0)
        return std::to_string(time.count() / 1000) + " s";
    return std::to_string(time.count()) + " ms";
}

} // namespace

PictureOpening::PictureOpening(std::chrono::milliseconds decodeLimit, QObject *parent)
    : QObject(parent), m_decodeLimit(decodeLimit), m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = this;
}

PictureOpening::~PictureOpening()
{
    {
        const std::lock_guard lock(m_shared->guard);
        m_shared->receiver = nullptr;
    }
    for (const QPointer<QThread> &thread : std::as_const(m_threads)) {
        if (!thread)
            continue;
        // A thread that is still decoding when the program ends is left to the end of the process: its object
        // cannot be destroyed while it runs.
        if (!thread->wait(kEndWaitMs))
            thread->setParent(nullptr);
        else
            delete thread.data();
    }
}

void PictureOpening::open(const std::string &path, Decode decode)
{
    const unsigned generation = ++m_generation;
    m_decoding = true;
    QThread *thread = QThread::create([decode = std::move(decode), shared = m_shared, path, generation] {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->picture = decode(path);
        } catch (const PictureError &error) {
            outcome->refusal = error.what();
            if (!error.advice().empty())
                outcome->refusal += "; " + error.advice();
        } catch (const std::bad_alloc &) {
            outcome->refusal = PictureError(path, "there is not enough memory to decode it").what();
        } catch (const std::exception &error) {
            outcome->refusal = error.what();
        }
        const std::lock_guard lock(shared->guard);
        if (PictureOpening *receiver = shared->receiver)
            QMetaObject::invokeMethod(
                receiver, [receiver, generation, outcome] { receiver->finish(generation, outcome); }, Qt::QueuedConnection);
    });
    thread->setStackSize(kDecodeStackBytes);
    connect(thread, &QThread::finished, this, [this, thread] {
        m_threads.removeAll(QPointer<QThread>(thread));
        thread->deleteLater();
    });
    m_threads.append(thread);
    thread->start();
    QTimer::singleShot(m_decodeLimit, this, [this, generation, path] { giveUp(generation, path); });
}

void PictureOpening::finish(unsigned generation, const std::shared_ptr<Outcome> &outcome)
{
    if (generation != m_generation || !m_decoding)
        return; // replaced by a later open, or given up
    m_decoding = false;
    if (outcome->picture)
        emit opened(*outcome->picture);
    else
        emit refused(QString::fromStdString(outcome->refusal));
}

void PictureOpening::giveUp(unsigned generation, const std::string &path)
{
    if (generation != m_generation || !m_decoding)
        return;
    m_decoding = false;
    emit refused(QString::fromStdString(
        PictureError(path, "it took longer than " + durationText(m_decodeLimit) + " to decode, and was given up").what()));
}

} // namespace waves
