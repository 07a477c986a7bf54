#pragma once

#include <QtGlobal>

#include <optional>
#include <string>
#include <vector>

namespace waves {

/// While one lives on a thread, what Qt and the image decoders say on that thread (Qt's readers, libjpeg and
/// libpng through them, libtiff through handlers of our own) is kept in it instead of reaching standard error: a
/// picture is refused with its reason or used, never both, and the decoder's own words say why. A fatal message
/// still goes on to the handler before. Messages of other threads go on as before, so a picture may be decoded
/// on a thread of its own while the window goes on; one lives at a time on a thread.
class DecoderMessages {
public:
    DecoderMessages();
    ~DecoderMessages();
    DecoderMessages(const DecoderMessages &) = delete;
    DecoderMessages &operator=(const DecoderMessages &) = delete;

    /// The messages kept so far, oldest first.
    const std::vector<std::string> &messages() const { return m_messages; }
    /// The first message kept that means the picture is damaged: a decoder's error, or a warning that it filled in
    /// pixels the file does not hold; none for warnings that leave a usable picture.
    const std::optional<std::string> &damage() const { return m_damage; }

    /// Keeps a message said on this thread, as damage or not; false when no one keeps this thread's messages.
    static bool keep(const std::string &text, bool damage);

private:
    std::vector<std::string> m_messages;
    std::optional<std::string> m_damage;
};

} // namespace waves
