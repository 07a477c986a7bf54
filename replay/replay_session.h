#pragma once

#include "model/form1_model.h"
#include "picture/cover_scaling.h"
#include "render/frame_recorder.h"
#include "render/graphs.h"
#include "render/variant.h"
#include "render/view_raster.h"
#include "sim/random_source.h"
#include "replay/tick_views.h"
#include "streams/whole_file.h"

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace waves {

/// A faulty script line; the message says what is wrong with it.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The stream that the dumps go to failed: whatever comes after cannot reach the reader either.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A random source fed by the script, first in first out; drawing from an empty queue is a script error.
class QueuedRandomSource final : public RandomSource {
public:
    float next() override;
    void append(float value) { m_values.push_back(value); }
    std::size_t size() const { return m_values.size(); }

private:
    std::deque<float> m_values;
};

/// Records the plotted positions of both graphs instead of drawing them.
class GraphRecorder final : public GraphPixelSink {
public:
    void clearGraphs() override;
    void setRowPixel(int x, int y) override;
    void setColumnPixel(int x, int y) override;

    bool drawn() const { return m_drawn; }
    const std::vector<int> &row() const { return m_row; }
    const std::vector<int> &column() const { return m_column; }

private:
    bool m_drawn = false;
    std::vector<int> m_row;
    std::vector<int> m_column;
};

/// The drivers' end of every frame: keeps the points of the last frame for `dump frame` and the view as the
/// window's buffer keeps it, each run painted as it comes, for `dump png`.
class FrameAndViewRecorder final : public FrameSink {
public:
    void beginFrame() override { m_frame.beginFrame(); }
    void drawRun(int a, int firstCell, int endCell, std::span<const FramePoint> points) override;
    void endFrame() override { m_frame.endFrame(); }
    FramePoint *frameStorage() override { return m_frame.frameStorage(); }

    /// The points of the last frame, in drawing order; none before the first frame.
    std::span<const FramePoint> frame() const { return m_frame.points(); }
    /// The view as every frame so far has left it.
    const ViewRaster &view() const { return m_view; }

private:
    FrameRecorder m_frame;
    ViewRaster m_view;
};

/// The words of a script line given without its line feed, as a session reads them: split at spaces and tabs,
/// a CR at its end dropped.
std::vector<std::string_view> scriptWords(std::string_view line);

/// Plays a script against the window's model, one line at a time, writing dumps to an output stream.
class ReplaySession {
public:
    /// Longest script line, in bytes, without its line end.
    static constexpr std::size_t kLongestLine = std::size_t{1} << 20;

    ReplaySession(Variant variant, std::ostream &out);

    /// Runs one script line, given without its line feed; blank and comment lines do nothing. Throws
    /// ScriptError, ConversionError or PictureError when the line cannot be run, everything before the failing
    /// command having taken effect, and OutputError when a dump cannot be written.
    void execute(std::string_view line);

    /// Keeps `dump png` from writing over the regular file open on fd, if it holds one; what says what it is in the
    /// message ("the script being read").
    void keepFileOn(int fd, std::string what);
    /// The files that `dump png` leaves alone, for other writers of the session's output.
    const std::vector<KeptFile> &keptFiles() const { return m_keptFiles; }
    /// Hands the view to views after every `tick`, after those added before; views must outlive the session.
    void addTickViews(TickViews &views) { m_tickViews.push_back(&views); }

    const Form1Model &model() const { return m_model; }
    /// The points of the last frame, in drawing order; none before the first frame.
    std::span<const FramePoint> frame() const { return m_frames.frame(); }
    /// The view as every frame so far has left it.
    const ViewRaster &view() const { return m_frames.view(); }

private:
    struct Command;
    struct Dump;

    void run(const std::vector<std::string_view> &words);
    void dump(std::span<const std::string_view> arguments);
    void dumpMesh();
    void dumpHeightMap();
    void dumpFrame();
    void dumpGraphs();
    void dumpState();
    void dumpPng(std::string_view path);

    QueuedRandomSource m_random;
    Form1Model m_model;
    /// How `open` lays a picture that is not 400 x 400 on the view.
    PictureFit m_fit = PictureFit::Cover;
    GraphRecorder m_graphs;
    FrameAndViewRecorder m_frames;
    std::vector<KeptFile> m_keptFiles;
    std::vector<TickViews *> m_tickViews;
    std::string m_writtenPath; // the line's quoted path as the script wrote it, for the dump's line
    std::ostream &m_out;
};

} // namespace waves
