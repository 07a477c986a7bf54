#pragma once

#include <QtGlobal>

#include <string>
#include <vector>

namespace waves {

/// While one lives, the messages that Qt and its image decoders write (libpng's, libjpeg's, libtiff's warnings)
/// are kept in it instead of reaching standard error: a picture is refused with its reason or used, never both,
/// and the first of them says why a decoder failed. A fatal message still goes on to the handler before it.
/// One at a time, on the thread that decodes.
class DecoderMessages {
public:
    DecoderMessages();
    ~DecoderMessages();
    DecoderMessages(const DecoderMessages &) = delete;
    DecoderMessages &operator=(const DecoderMessages &) = delete;

    /// The messages kept so far, oldest first.
    const std::vector<std::string> &messages() const { return m_messages; }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QtMessageHandler m_previous;
    std::vector<std::string> m_messages;
};

} // namespace waves
