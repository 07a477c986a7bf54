/*
 * Passes the view after each tick to numbered PNG files or a movie, shows progress on a terminal,
 * and counts a script's ticks ahead. Frames go through a ViewPipeline whose callback encodes and
 * writes them, so a failed write can surface at a later viewAfterTick or in finish. The count of
 * views handed on then tells removeEarlierRunsFrames which files belong to this run. Frame and
 * movie failures leave as ViewOutputError, while a progress line that cannot be written is
 * dropped.
 */
#include "replay/tick_views.h"

#include "process/usable_cpus.h"
#include "quoting/quoted_word.h"
#include "replay/replay_session.h"
#include "replay/view_png.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace waves {

namespace {

// Where a frame's number begins in its name, and the fewest digits it has.
constexpr std::string_view kFramePrefix = "frame-";
constexpr std::string_view kFrameSuffix = ".png";
constexpr std::size_t kFrameDigits = 6;
// How often the progress line is rewritten at most: a terminal that redraws faster helps nobody.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The number of a file named as a frame is, or nothing.
std::optional<long> frameNumberOf(const std::string &name)
{
    // The prefix holds no dot and the suffix begins with one, so the two cannot overlap and the
    // length computed below cannot go negative.
    if (!name.starts_with(kFramePrefix) || !name.ends_with(kFrameSuffix))
        return std::nullopt;
    const std::string digits = name.substr(kFramePrefix.size(), name.size() - kFramePrefix.size() - kFrameSuffix.size());
    // Eighteen digits fit a 64-bit long, so stol cannot overflow. The digit test also refuses the
    // sign and leading blanks that stol would accept.
    if (digits.size() < kFrameDigits || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stol(digits);
}

} // namespace

FrameFiles::FrameFiles(std::string folder, std::vector<KeptFile> kept) : m_folder(std::move(folder)), m_kept(std::move(kept))
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    // The second test of error keeps a failure of is_directory itself from being replaced by
    // not_a_directory.
    if (!error && !std::filesystem::is_directory(m_folder, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        throw ViewOutputError("cannot make the folder of the frames " + quotedWord(m_folder) + ": " + error.message());
    const int threads = static_cast<int>(std::max(1u, usableCpus()));
    // The callback reads m_folder and m_kept through this, so the object must stay at its address
    // while frames are pending. Declared last, m_writers is destroyed before both.
    m_writers = std::make_unique<ViewPipeline>(threads, static_cast<std::size_t>(2 * threads),
                                               [this](long n, const ViewRaster &view) {
                                                   try {
                                                       writeViewPng(view, frameName(n), m_kept);
                                                   } catch (const ScriptError &error) {
                                                       throw ViewOutputError(error.what());
                                                   }
                                               });
}

std::string FrameFiles::frameName(long number) const
{
    char digits[32];
    // Six is a minimum width: 42 gives frame-000042.png, and 1234567 gives frame-1234567.png.
    std::snprintf(digits, sizeof digits, "%06ld", number);
    return m_folder + "/" + std::string(kFramePrefix) + digits + std::string(kFrameSuffix);
}

void FrameFiles::viewAfterTick(const ViewRaster &view)
{
    m_writers->push(view);
    // Counted after push, so a view whose push throws is left out.
    ++m_written;
}

void FrameFiles::finish()
{
    m_writers->finish();
}

void FrameFiles::removeEarlierRunsFrames() const
{
    // Frames still being written when a run fails are this run's, whatever their number.
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder, error)) {
        const std::optional<long> number = frameNumberOf(entry.path().filename().string());
        // After 100 frames, frame-000100.png stays and frame-000101.png goes; names that
        // frameNumberOf refuses stay too.
        if (number && *number > m_written) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

namespace {

ViewOutputError movieFault(const std::string &path, const MovieError &error)
{
    return ViewOutputError("cannot write the movie " + quotedWord(path) + ": " + error.what());
}

} // namespace

// The members are gone by the time the handler runs: the fault names the path given.
MovieFile::MovieFile(const std::string &path, MovieFormat format, std::span<const KeptFile> kept)
try : m_path(path), m_writer(path, format, kept) {
} catch (const MovieError &error) {
    throw movieFault(path, error);
}

void MovieFile::fail(const MovieError &error) const
{
    throw movieFault(m_path, error);
}

void MovieFile::viewAfterTick(const ViewRaster &view)
{
    try {
        m_writer.addFrame(view);
    } catch (const MovieError &error) {
        fail(error);
    }
}

void MovieFile::finish()
{
    try {
        m_writer.finish();
    } catch (const MovieError &error) {
        fail(error);
    }
}

ProgressLine::ProgressLine(std::string program, std::optional<long> ticks, int fd)
    : m_program(std::move(program)), m_ticks(ticks), m_fd(fd), m_terminal(::isatty(fd) == 1),
      m_start(std::chrono::steady_clock::now())
{
}

void ProgressLine::viewAfterTick(const ViewRaster &)
{
    // Counted before the early returns, so ticks that draw nothing still show in the next line,
    // and the division below is by at least 1.
    ++m_done;
    if (!m_terminal)
        return;
    const auto now = std::chrono::steady_clock::now();
    // After clear, m_shown is false and the line returns on the next tick without waiting out the
    // interval.
    if (m_shown && now - m_lastShown < kProgressInterval)
        return;
    m_lastShown = now;
    std::string text = m_program + ": tick " + std::to_string(m_done);
    // Once the ticks done exceed the given total, the total and the time left are dropped from the
    // line.
    if (m_ticks && *m_ticks >= m_done) {
        const double elapsed = std::chrono::duration<double>(now - m_start).count();
        // The mean time per tick so far times the ticks left: 120 of 1200 done in 1 s leaves 1080
        // / 120 = 9 s.
        const double left = elapsed / static_cast<double>(m_done) * static_cast<double>(*m_ticks - m_done);
        text += " of " + std::to_string(*m_ticks) + ", " + std::to_string(static_cast<long>(left + 0.5)) + " s left";
    }
    // Back to the line's start, the text, and whatever a longer earlier text left after it erased.
    write("\r" + text + "\033[K");
    m_shown = true;
}

void ProgressLine::clear()
{
    if (!m_shown)
        return;
    write("\r\033[K");
    m_shown = false;
}

void ProgressLine::write(const std::string &text) const
{
    // A terminal that cannot take the line loses only the line: the run goes on.
    std::size_t at = 0;
    while (at < text.size()) {
        const ssize_t put = ::write(m_fd, text.data() + at, text.size() - at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        // A write may take part of the text; the next one continues after it.
        at += static_cast<std::size_t>(put);
    }
}

std::optional<long> countTicks(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        return std::nullopt;
    long ticks = 0;
    // Where the current line stands: at its start (blanks skipped), partway through "tick", or past telling.
    std::size_t matched = 0;
    bool lineStart = true;
    char buffer[1 << 16];
    constexpr std::string_view kTick = "tick";
    for (;;) {
        // pread takes its own position, so the descriptor's offset stays where the script's reader
        // expects it. matched and lineStart outlive the buffer, so a "tick" split between two
        // reads still counts.
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
            // A blank must follow the word: "tick 0.5" counts at the space, "ticks" does not.
            // Clearing lineStart keeps the rest of the line from counting again. This runs before
            // the newline case, which resets matched.
            if (lineStart && matched == kTick.size() && blank)
                ++ticks, lineStart = false;
            if (c == '\n') {
                lineStart = true;
                matched = 0;
            } else if (lineStart) {
                if (matched == 0 && (c == ' ' || c == '\t'))
                    continue;
                if (matched < kTick.size() && c == kTick[matched])
                    ++matched;
                else
                    lineStart = false;
            }
        }
        if (got == 0)
            break;
        at += got;
    }
    // A last line "tick" without a newline has met no blank, so it is counted here.
    if (lineStart && matched == kTick.size())
        ++ticks;
    return ticks;
}

} // namespace waves
