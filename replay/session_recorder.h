#pragma once

#include "replay/script_paths.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace waves {

/// A session recorded as a replay script while it is played: the comment lines, the picture, `start`, then every
/// event in the order it was handled and every frame cycle as `tick`, after the `random` values its rain drew. The
/// recording is kept in memory up to a bound, and written to a file as it goes when one is given, each tick's
/// lines in one write, so that a file cut short by a crash ends with a whole tick.
class SessionRecorder {
public:
    /// The bound of the recording in memory: hours of rain.
    static constexpr std::size_t kMemoryBound = std::size_t{64} << 20;

    /// A recording that starts with the comment, one line or several, each written after "# ".
    explicit SessionRecorder(const std::string &comment, std::size_t memoryBound = kMemoryBound);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder &) = delete;
    SessionRecorder &operator=(const SessionRecorder &) = delete;

    /// Writes the recording from now on also to the file open for writing on fd, which this then owns and closes;
    /// name is the file's, for messages. The lines recorded so far go first.
    void writeTo(int fd, std::string name);

    /// Start-up's bitmap from path, as `image`.
    void image(std::string_view path) { line("image " + scriptPath(path)); }
    /// A picture opened from path, as `open`.
    void open(std::string_view path) { line("open " + scriptPath(path)); }
    /// Start-up's model; what came before goes to the file at once.
    void start();
    void press(float x, float y) { line("press " + floatText(x) + ' ' + floatText(y)); }
    void move(float x, float y) { line("move " + floatText(x) + ' ' + floatText(y)); }
    void release() { line("release"); }
    void viscosity(int value) { line("viscosity " + std::to_string(value)); }
    void distortion(int value) { line("distortion " + std::to_string(value)); }
    void wall() { line("wall"); }
    void reset() { line("reset"); }
    void rain(bool checked) { line(checked ? "rain on" : "rain off"); }
    void rainRate(int drops) { line("rain rate " + std::to_string(drops)); }
    void pause(bool paused) { line(paused ? "pause on" : "pause off"); }
    void fit(bool whole) { line(whole ? "fit whole" : "fit cover"); }
    /// A frame cycle whose rain drew the values given, in order; it ends the tick's lines, which are kept and written.
    void tick(std::span<const float> randomValues);

    /// The recording in memory: everything recorded, or up to the last tick that fitted the bound.
    std::string text() const;
    /// The ticks of text().
    long ticks() const { return m_keptTicks; }
    /// Whether the recording in memory has stopped at the bound.
    bool memoryFull() const { return m_memoryFull; }
    /// What stopped since the last call, as a message for the user: the recording in memory at its bound, or the
    /// file after a failed write. Each is told once.
    std::optional<std::string> takeNotice();

    /// A float written so that reading it back as the nearest float to the decimal gives the same float.
    static std::string floatText(float value);

private:
    void line(const std::string &text);
    void keep(const std::string &lines, bool isTick);
    /// Writes lines to the file; a failure closes it with a notice.
    void writeToFile(std::string_view lines);

    std::size_t m_memoryBound;
    std::string m_kept;    // the recording in memory, up to its last whole tick
    std::string m_pending; // the lines since the last tick or start
    long m_keptTicks = 0;
    bool m_memoryFull = false;
    int m_fd = -1;
    std::string m_fileName;
    std::string m_notice;
};

} // namespace waves
