#include "picture/decoder_messages.h"

#include <QString>

#include <tiffio.h>

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <atomic>
#include <mutex>

namespace waves {

namespace {

// The collector of this thread's messages, if one lives.
thread_local DecoderMessages *activeCollector = nullptr;

// The handler that was installed before ours: the messages of threads that decode nothing go on to it. Read by
// any thread that says something, set under installing.
std::atomic<QtMessageHandler> previousHandler = nullptr;
std::mutex installing;

// So many are plenty to say why; a damaged file can make a decoder warn once a row.
constexpr std::size_t kMostMessagesKept = 16;

// libjpeg's warnings for pixels it made up because the file does not hold them: it shows them grey and calls the
// picture decoded. Its other warnings (extraneous bytes before a marker, say) leave the picture as it is.
bool meansMissingPixels(const QString &text)
{
    return text.contains(QLatin1String("Premature end of")) || text.contains(QLatin1String("premature end of data")) ||
           text.contains(QLatin1String("bad Huffman code")) || text.contains(QLatin1String("Corrupt JPEG data: found marker"));
}

void route(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const bool fatal = type == QtFatalMsg;
    if (!fatal && DecoderMessages::keep(text.trimmed().toStdString(), type == QtCriticalMsg || meansMissingPixels(text)))
        return;
    if (const QtMessageHandler previous = previousHandler.load()) {
        previous(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    std::fflush(stderr);
}

// libtiff's messages, in its words: "module: message".
void keepTiffMessage(const char *module, const char *format, va_list arguments, bool damage)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    const std::string message = module && *module ? std::string(module) + ": " + text : std::string(text);
    if (!DecoderMessages::keep(message, damage)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
    }
}

void tiffWarning(const char *module, const char *format, va_list arguments)
{
    keepTiffMessage(module, format, arguments, false);
}

void tiffError(const char *module, const char *format, va_list arguments)
{
    keepTiffMessage(module, format, arguments, true);
}

// Qt's handler is one for all threads, so ours stays once installed and sends each message where its thread's
// collector, or the lack of one, says. A handler installed after it is the one it passes messages on to from then.
void installRouting()
{
    const std::lock_guard lock(installing);
    const QtMessageHandler before = qInstallMessageHandler(route);
    if (before != route)
        previousHandler = before;
    TIFFSetWarningHandler(tiffWarning);
    TIFFSetErrorHandler(tiffError);
}

} // namespace

DecoderMessages::DecoderMessages()
{
    installRouting();
    assert(activeCollector == nullptr);
    activeCollector = this;
}

DecoderMessages::~DecoderMessages()
{
    activeCollector = nullptr;
}

bool DecoderMessages::keep(const std::string &text, bool damage)
{
    DecoderMessages *collector = activeCollector;
    if (!collector)
        return false;
    if (damage && !collector->m_damage)
        collector->m_damage = text;
    if (collector->m_messages.size() < kMostMessagesKept)
        collector->m_messages.push_back(text);
    return true;
}

} // namespace waves
