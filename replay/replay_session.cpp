#include "replay/replay_session.h"

#include "picture/picture_loader.h"
#include "render/quoted_word.h"
#include "replay/script_numbers.h"
#include "replay/script_reader.h"
#include "replay/view_png.h"
#include "sim/numeric.h"
#include "streams/standard_streams.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace waves {

namespace {

// A script line's text: a Windows line end leaves a CR before the line feed, which belongs to no word.
std::string_view withoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

void expectArguments(const std::vector<std::string_view> &words, std::size_t count)
{
    if (words.size() - 1 != count)
        throw ScriptError(std::string(words[0]) + " takes " + std::to_string(count) + (count == 1 ? " argument" : " arguments") +
                          ", got " + std::to_string(words.size() - 1));
}

// Fixed-width hex of a float's bits, so dumps compare bit for bit.
void appendPattern(std::string &text, float value)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", std::bit_cast<std::uint32_t>(value));
    text.append(digits, 8);
}

std::int16_t toInt16(std::int32_t value)
{
    return static_cast<std::int16_t>(value);
}

} // namespace

float QueuedRandomSource::next()
{
    if (m_values.empty())
        throw ScriptError("random draw from an empty queue");
    const float value = m_values.front();
    m_values.pop_front();
    return value;
}

void GraphRecorder::clearGraphs()
{
    m_drawn = true;
    m_row.clear();
    m_column.clear();
}

void GraphRecorder::setRowPixel(int x, int y)
{
    (void)x; // samples arrive in order: the index is the position in the list
    m_row.push_back(y);
}

void GraphRecorder::setColumnPixel(int x, int y)
{
    (void)y;
    m_column.push_back(x);
}

std::vector<std::string_view> scriptWords(std::string_view line)
{
    line = withoutCarriageReturn(line);
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

ReplaySession::ReplaySession(Variant variant, std::ostream &out) : m_model(variant, m_random), m_out(out) {}

void ReplaySession::execute(std::string_view line)
{
    const std::string_view text = withoutCarriageReturn(line);
    if (text.size() > kLongestLine)
        throw ScriptError("line longer than 1 MiB");
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw ScriptError("NUL byte at column " + std::to_string(nul + 1));
    const std::vector<std::string_view> words = scriptWords(line);
    if (words.empty() || words[0].front() == '#')
        return;
    run(words);
}

void ReplaySession::run(const std::vector<std::string_view> &words)
{
    const std::string_view command = words[0];
    WaterModel &water = m_model.water();
    if (command == "image") {
        expectArguments(words, 1);
        m_model.loadImg(loadPicture(std::string(words[1])));
    } else if (command == "start") {
        expectArguments(words, 0);
        m_model.setPointerStartValues();
        m_model.setStartParameters();
        m_model.initMesh();
    } else if (command == "press" || command == "move") {
        expectArguments(words, 2);
        const float x = parseFloat(words[1]);
        const float y = parseFloat(words[2]);
        if (command == "press")
            m_model.pointerPressed(x, y);
        else
            m_model.pointerMoved(x, y);
    } else if (command == "release") {
        expectArguments(words, 0);
        m_model.pointerReleased();
    } else if (command == "viscosity") {
        expectArguments(words, 1);
        m_model.viscosityChanged(toInt16(parseInteger(words[1], 1, 100)));
    } else if (command == "distortion") {
        expectArguments(words, 1);
        if (!hasDistortion(m_model.variant()))
            throw ScriptError("this program has no distortion control");
        m_model.distortionChanged(toInt16(parseInteger(words[1], 2, 100)));
    } else if (command == "wall") {
        expectArguments(words, 0);
        m_model.wallToggleClicked();
    } else if (command == "reset") {
        expectArguments(words, 0);
        m_model.resetClicked();
    } else if (command == "rain") {
        expectArguments(words, 1);
        if (words[1] != "on" && words[1] != "off")
            throw ScriptError("rain takes on or off");
        m_model.setRainChecked(words[1] == "on");
    } else if (command == "random") {
        if (words.size() < 2)
            throw ScriptError("random takes at least one value");
        std::vector<float> values;
        for (std::size_t i = 1; i < words.size(); ++i)
            values.push_back(parseRandomValue(words[i]));
        for (float value : values) // all or nothing: a bad value queues none of the line
            m_random.append(value);
    } else if (command == "tick") {
        expectArguments(words, 0);
        m_model.tick(nullptr, &m_viewRecorder, m_graphs);
    } else if (command == "draw") {
        if (words.size() > 2 || (words.size() == 2 && words[1] != "force"))
            throw ScriptError("draw takes nothing or force");
        m_model.drawMesh(words.size() == 2);
        m_viewRecorder.present(m_model.points());
    } else if (command == "step") {
        expectArguments(words, 0);
        water.simulateMesh();
    } else if (command == "graph") {
        expectArguments(words, 0);
        m_model.drawgraph(m_graphs);
    } else if (command == "rainfall") {
        expectArguments(words, 0);
        m_model.dropRain();
    } else if (command == "disturb") {
        expectArguments(words, 2);
        const std::int16_t x = toInt16(parseInteger(words[1], -32768, 32767));
        const std::int16_t y = toInt16(parseInteger(words[2], -32768, 32767));
        water.disturb(x, y);
    } else if (command == "line") {
        expectArguments(words, 4);
        std::int16_t ends[4];
        for (int i = 0; i < 4; ++i)
            ends[i] = toInt16(parseInteger(words[static_cast<std::size_t>(i) + 1], -32768, 32767));
        water.drawLine(ends[0], ends[1], ends[2], ends[3]);
    } else if (command == "height") {
        expectArguments(words, 3);
        const std::int32_t i = parseInteger(words[1], Mesh::kFirst, Mesh::kLast);
        const std::int32_t j = parseInteger(words[2], Mesh::kFirst, Mesh::kLast);
        const double written = parseDouble(words[3]);
        if (written < -1000.0 || written > 1000.0)
            throw ScriptError("height out of range -1000..1000: " + quotedWord(words[3]));
        water.mesh()(i, j).height = parseFloat(words[3]);
    } else if (command == "dump") {
        dump(words);
    } else {
        throw ScriptError("unknown command " + quotedWord(command));
    }
}

void ReplaySession::dump(const std::vector<std::string_view> &words)
{
    const std::string_view what = words.size() > 1 ? words[1] : std::string_view();
    if (what == "png") {
        if (words.size() != 3)
            throw ScriptError("dump png takes the name of the file to write, got " +
                              std::to_string(words.size() - 2) + " words");
    } else {
        expectArguments(words, 1);
    }
    if (what == "mesh")
        dumpMesh();
    else if (what == "heightmap")
        dumpHeightMap();
    else if (what == "frame")
        dumpFrame();
    else if (what == "graphs")
        dumpGraphs();
    else if (what == "state")
        dumpState();
    else if (what == "png")
        dumpPng(words[2]);
    else
        throw ScriptError("unknown dump " + quotedWord(what));
    // Each dump reaches the reader before the next line runs, so a reader that has gone stops the run there.
    m_out.flush();
    if (!m_out)
        throw OutputError("cannot write the dump");
}

void ReplaySession::dumpMesh()
{
    std::string text = "mesh\n";
    const Mesh &mesh = m_model.water().mesh();
    for (int x = Mesh::kFirst; x <= Mesh::kLast; ++x) {
        for (int y = Mesh::kFirst; y <= Mesh::kLast; ++y) {
            const MeshNode &node = mesh(x, y);
            text += std::to_string(x) + ' ' + std::to_string(y) + ' ';
            appendPattern(text, node.height);
            text += ' ';
            appendPattern(text, node.velocity);
            text += ' ' + std::to_string(node.wall) + ' ' + std::to_string(node.refresh) + '\n';
        }
    }
    m_out << text;
}

void ReplaySession::dumpHeightMap()
{
    std::string text = "heightmap\n";
    text.reserve(kViewSide * kViewSide * 9 + 4096);
    const HeightMap &heightMap = m_model.water().heightMap();
    for (int x = 0; x < kViewSide; ++x) {
        text += std::to_string(x);
        for (int y = 0; y < kViewSide; ++y) {
            text += ' ';
            appendPattern(text, heightMap(x, y).height);
        }
        text += '\n';
    }
    m_out << text;
}

void ReplaySession::dumpFrame()
{
    const std::span<const FramePoint> points = m_model.points();
    std::string text = "frame " + std::to_string(points.size());
    // Every frame gives Label3 its count, so an empty text means that no frame has been drawn.
    if (!m_model.label3().empty())
        text += ' ' + m_model.label3();
    text += '\n';
    for (const FramePoint &point : points) {
        for (float value : {point.red, point.green, point.blue, point.x}) {
            appendPattern(text, value);
            text += ' ';
        }
        appendPattern(text, point.y);
        text += '\n';
    }
    m_out << text;
}

void ReplaySession::dumpGraphs()
{
    std::string text = "graphs\nrow";
    for (int v : m_graphs.row())
        text += ' ' + std::to_string(v);
    text += "\ncolumn";
    for (int v : m_graphs.column())
        text += ' ' + std::to_string(v);
    text += '\n';
    m_out << text;
}

void ReplaySession::dumpState()
{
    const WaterModel &water = m_model.water();
    std::string text = "state damping=";
    appendPattern(text, water.damping());
    if (hasDistortion(m_model.variant()))
        text += " distortion=" + std::to_string(m_model.distortion());
    text += " wallMode=" + std::to_string(water.wallMode());
    text += " mouseDown=" + std::to_string(water.mouseDown());
    text += " lastX=" + std::to_string(water.lastX());
    text += " lastY=" + std::to_string(water.lastY());
    text += " curX=" + std::to_string(water.curX());
    text += " curY=" + std::to_string(water.curY());
    text += std::string(" rain=") + (m_model.rainChecked() ? "1" : "0");
    text += " queued=" + std::to_string(m_random.size());
    text += " label3=" + m_model.label3() + '\n';
    m_out << text;
}

void ReplaySession::keepFileOn(int fd, std::string what)
{
    if (const std::optional<FileIdentity> identity = regularFileOn(fd))
        m_keptFiles.push_back({*identity, std::move(what)});
}

void ReplaySession::dumpPng(std::string_view path)
{
    // The file first: the line says that it was written.
    writeViewPng(m_viewRecorder.view(), std::string(path), m_keptFiles);
    m_out << "png " << path << '\n';
}

namespace {

// The script's descriptor and the name its messages give it; -1 after a message saying why it cannot be read.
int openScript(const char *program, int argc, char **argv, std::string &name)
{
    if (argc < 2) {
        name = "the script from standard input";
        return STDIN_FILENO;
    }
    name = "script " + quotedWord(argv[1]);
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status {};
    const char *fault = nullptr;
    if (fd < 0)
        fault = std::strerror(errno);
    else if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        fault = "it is a directory; give the script file";
    if (!fault)
        return fd;
    std::cerr << program << ": cannot read " << name << ": " << fault << '\n';
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Plays every line of the script; returns the exit status after saying what went wrong, if anything did.
int play(const char *program, Variant variant, int script, const std::string &name, std::ostream &out,
         const DescriptorOutput &output)
{
    // What was dumped before a fault stays printed; when even that cannot be written, the reason is said too.
    const auto flushed = [&] {
        out.flush();
        if (!out)
            std::cerr << program << ": cannot write the dumps to standard output: "
                      << standardOutputFault(output.error()) << '\n';
        return static_cast<bool>(out);
    };
    ReplaySession session(variant, out);
    // A PNG written over the script would take the place of lines not yet run, and one written over the standard
    // streams would end up among the dumps or the messages.
    session.keepFileOn(script, "the script being read");
    session.keepFileOn(STDOUT_FILENO, "standard output, where the dumps go");
    session.keepFileOn(STDERR_FILENO, "standard error, where the messages go");
    ScriptReader reader(script, ReplaySession::kLongestLine);
    std::string line;
    long lineNumber = 0;
    for (;;) {
        try {
            if (!reader.next(line))
                break;
        } catch (const ScriptReadError &error) {
            flushed();
            std::cerr << program << ": cannot read " << name;
            if (lineNumber > 0)
                std::cerr << " after line " << lineNumber;
            std::cerr << ": " << error.what() << '\n';
            return 1;
        }
        ++lineNumber;
        try {
            session.execute(line);
        } catch (const OutputError &) {
            flushed();
            return 1;
        } catch (const std::bad_alloc &) {
            flushed();
            std::cerr << "line " << lineNumber << ": out of memory\n";
            return 1;
        } catch (const std::exception &error) {
            flushed();
            std::cerr << "line " << lineNumber << ": " << error.what() << '\n';
            return 1;
        }
    }
    return flushed() ? 0 : 1;
}

} // namespace

int runReplay(Variant variant, int argc, char **argv)
{
    reserveClosedStandardDescriptors();
    reportFileSizeLimitAsWriteError();
    const std::string programName = std::string(variantName(variant)) + "-replay";
    const char *program = programName.c_str();
    if (argc > 2) {
        std::cerr << "usage: " << program << " [SCRIPT]\n";
        return 1;
    }
    std::string name;
    const int script = openScript(program, argc, argv, name);
    if (script < 0)
        return 1;
    DescriptorOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    int status = 1;
    try {
        status = play(program, variant, script, name, out, output);
    } catch (const std::bad_alloc &) {
        std::cerr << program << ": out of memory\n";
    }
    if (script != STDIN_FILENO)
        ::close(script);
    return status;
}

} // namespace waves
