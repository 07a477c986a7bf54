#include "picture/decoder_messages.h"

#include <QString>

#include <cassert>

namespace waves {

namespace {

// A message handler is a plain function; it reaches the one that is collecting through this.
DecoderMessages *activeCollector = nullptr;

// So many are plenty to say why; a damaged file can make a decoder warn once a row.
constexpr std::size_t kMostMessagesKept = 16;

} // namespace

DecoderMessages::DecoderMessages() : m_previous(nullptr)
{
    assert(activeCollector == nullptr);
    activeCollector = this;
    m_previous = qInstallMessageHandler(keep);
}

DecoderMessages::~DecoderMessages()
{
    qInstallMessageHandler(m_previous);
    activeCollector = nullptr;
}

void DecoderMessages::keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // The program ends right after this: the message must reach whoever would have shown it. Called from here,
        // inside a handler, qt_message_output would only print it, so the handler before is called itself.
        const QtMessageHandler previous = activeCollector ? activeCollector->m_previous : nullptr;
        qInstallMessageHandler(previous);
        if (previous)
            previous(type, context, text);
        else
            qt_message_output(type, context, text);
        return;
    }
    if (activeCollector && activeCollector->m_messages.size() < kMostMessagesKept)
        activeCollector->m_messages.push_back(text.trimmed().toStdString());
}

} // namespace waves
