/*
 * Plays a script against the water model without a window, one line per call to execute. A line is
 * checked for length and NUL bytes, split into words, matched to a row of the command table, held
 * to that row's argument rule and then run on the model. Ticks and draws leave their results in
 * frame and graph recorders, which the dump commands print as text or write as a PNG; floats are
 * printed as raw bits so that two runs compare exactly. Random draws come from a queue the script
 * fills. Faults are thrown, and the driver ends the run.
 */
#include "replay/replay_session.h"

#include "picture/picture_loader.h"
#include "quoting/quoted_word.h"
#include "replay/script_numbers.h"
#include "replay/script_paths.h"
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
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace waves {

namespace {

// A script line's text: a Windows line end leaves a CR before the line feed, which belongs to no word.
std::string_view withoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Fixed-width hex of a float's bits, so dumps compare bit for bit.
void appendPattern(std::string &text, float value)
{
    // Room for eight digits and the NUL that snprintf writes; only the digits are appended. 1.0f
    // gives 3f800000, while 0.0f and -0.0f, which compare equal, give 00000000 and 80000000.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", std::bit_cast<std::uint32_t>(value));
    text.append(digits, 8);
}

} // namespace

float QueuedRandomSource::next()
{
    // An empty queue stops the run instead of supplying a made-up number, so a script must queue
    // at least as many values as the model draws.
    if (m_values.empty())
        throw ScriptError("random draw from an empty queue");
    const float value = m_values.front();
    m_values.pop_front();
    return value;
}

void GraphRecorder::clearGraphs()
{
    // Both lists are emptied because the setters only append: otherwise the previous drawing's
    // samples would stay in front and shift the positions of the new ones.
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

// The same points go to both: m_frame records the run for "dump frame", while m_view paints over
// what is there, so pixels that a partial redraw leaves out keep their earlier colour.
void FrameAndViewRecorder::drawRun(int a, int firstCell, int endCell, std::span<const FramePoint> points)
{
    m_frame.drawRun(a, firstCell, endCell, points);
    m_view.paint(points);
}

// The words are views into line and copy nothing, so they are valid only while its characters
// live. Runs of spaces and tabs count as one gap: "press  10 20" gives three words, and a blank
// line gives none.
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
    // Length and NUL bytes are checked before the comment test below, so a faulty line stops the
    // run even when it starts with #. The CR is not counted.
    if (text.size() > kLongestLine)
        throw ScriptError("line longer than 1 MiB");
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw ScriptError("NUL byte at column " + std::to_string(nul + 1));
    std::vector<std::string_view> words = scriptWords(line);
    if (words.empty() || words[0].front() == '#')
        return;
    // A quoted path is the rest of the line, spaces and all: the words it was split into make one argument.
    const std::size_t pathAt = words[0] == "image" || words[0] == "open"                       ? 1
                               : words[0] == "dump" && words.size() > 1 && words[1] == "png" ? 2
                                                                                             : 0;
    // Without this, a dump to an unquoted path would report the quoted path of an earlier line.
    m_writtenPath.clear();
    std::string path;
    if (pathAt > 0 && words.size() > pathAt && words[pathAt].front() == '"') {
        // For dump png "my view.png", pathAt is 2 and words[2] is only "my. The words and text
        // point into the same buffer, so the difference of their data pointers is where the quote
        // stands. The words then become dump, png and the unquoted path.
        const std::string_view quoted = text.substr(static_cast<std::size_t>(words[pathAt].data() - text.data()));
        path = unquotedScriptPath(quoted);
        m_writtenPath = quoted.substr(0, quoted.find_last_not_of(" \t") + 1);
        words.resize(pathAt);
        words.push_back(path);
    }
    // words may now hold a view of the local path, which lives until this function returns; a
    // command that needs the path later must copy it.
    run(words);
}

namespace {

// The words of a script line after its command word.
using Arguments = std::span<const std::string_view>;

// The rules a command's arguments follow: each throws a ScriptError saying what the command takes when they do
// not.

// Exactly count arguments.
template <std::size_t count>
void exactly(std::string_view command, Arguments arguments)
{
    if (arguments.size() != count)
        throw ScriptError(std::string(command) + " takes " + std::to_string(count) +
                          (count == 1 ? " argument" : " arguments") + ", got " + std::to_string(arguments.size()));
}

// One argument or more.
void atLeastOneValue(std::string_view command, Arguments arguments)
{
    if (arguments.empty())
        throw ScriptError(std::string(command) + " takes at least one value");
}

// No argument, or the word "force".
void nothingOrForce(std::string_view command, Arguments arguments)
{
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0] != "force"))
        throw ScriptError(std::string(command) + " takes nothing or force");
}

// Any arguments: the command checks them itself.
void checkedByCommand(std::string_view, Arguments) {}

std::int16_t toInt16(std::int32_t value)
{
    return static_cast<std::int16_t>(value);
}

std::int16_t parseInt16(std::string_view word)
{
    return toInt16(parseInteger(word, -32768, 32767));
}

// A position given as two decimal numbers, read in order so that the first faulty one is named.
std::pair<float, float> parsePoint(Arguments arguments)
{
    const float x = parseFloat(arguments[0]);
    const float y = parseFloat(arguments[1]);
    return {x, y};
}

// The row of a table of commands that the word names; nullptr for none.
template <typename Row>
const Row *findRow(std::span<const Row> table, std::string_view word)
{
    for (const Row &row : table)
        if (row.word == word)
            return &row;
    return nullptr;
}

} // namespace

// A command of the script: the word that names it, the rule its arguments follow, and what it does with them.
struct ReplaySession::Command {
    std::string_view word;
    // Called before run, whose functions index their arguments without testing the count. A new
    // row must pair its function with a rule that guarantees what it reads, or check for itself as
    // rain and dump do.
    void (*checkArguments)(std::string_view command, Arguments arguments);
    void (*run)(ReplaySession &session, Arguments arguments);

    // Declared without a bound, so its size is known only after the definition below;
    // ReplaySession::run, which searches it as a span, has to come after that definition.
    static const Command kAll[];
};

// Every command of the script, as the script format describes them.
const ReplaySession::Command ReplaySession::Command::kAll[] = {
    {"image", exactly<1>,
     [](ReplaySession &session, Arguments arguments) {
         session.m_model.loadImg(loadPicture(std::string(arguments[0])));
     }},
    {"open", exactly<1>,
     [](ReplaySession &session, Arguments arguments) {
         // Uses the fit in force at this moment: a fit line affects the pictures opened after it,
         // not one already opened.
         session.m_model.openPicture(openPicture(std::string(arguments[0]), session.m_fit));
     }},
    {"fit", exactly<1>,
     [](ReplaySession &session, Arguments arguments) {
         if (arguments[0] != "cover" && arguments[0] != "whole")
             throw ScriptError("fit takes cover or whole, got " + quotedWord(arguments[0]));
         session.m_fit = arguments[0] == "whole" ? PictureFit::Whole : PictureFit::Cover;
     }},
    {"start", exactly<0>,
     [](ReplaySession &session, Arguments) {
         session.m_model.setPointerStartValues();
         session.m_model.setStartParameters();
         session.m_model.initMesh();
     }},
    {"press", exactly<2>,
     [](ReplaySession &session, Arguments arguments) {
         const auto [x, y] = parsePoint(arguments);
         session.m_model.pointerPressed(x, y);
     }},
    {"move", exactly<2>,
     [](ReplaySession &session, Arguments arguments) {
         const auto [x, y] = parsePoint(arguments);
         session.m_model.pointerMoved(x, y);
     }},
    {"release", exactly<0>, [](ReplaySession &session, Arguments) { session.m_model.pointerReleased(); }},
    {"viscosity", exactly<1>,
     [](ReplaySession &session, Arguments arguments) {
         session.m_model.viscosityChanged(toInt16(parseInteger(arguments[0], 1, 100)));
     }},
    {"distortion", exactly<1>,
     [](ReplaySession &session, Arguments arguments) {
         // The variant is tested before the number, so in shallows even a malformed value gets
         // this message. The lower limit of 2 also keeps out 0, for which the refraction factor of
         // a zero difference is a NaN.
         if (!hasDistortion(session.m_model.variant()))
             throw ScriptError("this program has no distortion control");
         session.m_model.distortionChanged(toInt16(parseInteger(arguments[0], 2, 100)));
     }},
    {"wall", exactly<0>, [](ReplaySession &session, Arguments) { session.m_model.wallToggleClicked(); }},
    {"reset", exactly<0>, [](ReplaySession &session, Arguments) { session.m_model.resetClicked(); }},
    {"rain", checkedByCommand,
     [](ReplaySession &session, Arguments arguments) {
         // The two forms differ in argument count, so the table's rule leaves the checking to this
         // function. "rain rate" without a number has one argument, matches neither form and gets
         // the error below.
         if (arguments.size() == 2 && arguments[0] == "rate") {
             session.m_model.setRainRate(
                 parseInteger(arguments[1], Form1Model::kLeastRainRate, Form1Model::kGreatestRainRate));
             return;
         }
         if (arguments.size() != 1 || (arguments[0] != "on" && arguments[0] != "off"))
             throw ScriptError("rain takes on, off or rate N");
         session.m_model.setRainChecked(arguments[0] == "on");
     }},
    {"pause", exactly<1>,
     [](ReplaySession &session, Arguments arguments) {
         if (arguments[0] != "on" && arguments[0] != "off")
             throw ScriptError("pause takes on or off, got " + quotedWord(arguments[0]));
         session.m_model.setPaused(arguments[0] == "on");
     }},
    {"random", atLeastOneValue,
     [](ReplaySession &session, Arguments arguments) {
         std::vector<float> values;
         for (std::string_view word : arguments)
             values.push_back(parseRandomValue(word));
         for (float value : values) // all or nothing: a bad value queues none of the line
             session.m_random.append(value);
     }},
    {"tick", exactly<0>,
     [](ReplaySession &session, Arguments) {
         session.m_model.tick(nullptr, session.m_frames, session.m_graphs);
         // Each output receives the view as it stands after this tick, in list order; when one
         // throws, the later ones miss this tick.
         for (TickViews *views : session.m_tickViews)
             views->viewAfterTick(session.view());
     }},
    {"draw", nothingOrForce,
     [](ReplaySession &session, Arguments arguments) {
         session.m_model.drawMesh(arguments.size() == 1, session.m_frames);
     }},
    {"step", exactly<0>, [](ReplaySession &session, Arguments) { session.m_model.water().simulateMesh(); }},
    {"graph", exactly<0>, [](ReplaySession &session, Arguments) { session.m_model.drawgraph(session.m_graphs); }},
    {"rainfall", exactly<0>, [](ReplaySession &session, Arguments) { session.m_model.dropRain(); }},
    {"disturb", exactly<2>,
     [](ReplaySession &session, Arguments arguments) {
         const std::int16_t x = parseInt16(arguments[0]);
         const std::int16_t y = parseInt16(arguments[1]);
         session.m_model.water().disturb(x, y);
     }},
    {"line", exactly<4>,
     [](ReplaySession &session, Arguments arguments) {
         std::int16_t ends[4];
         for (std::size_t i = 0; i < 4; ++i)
             ends[i] = parseInt16(arguments[i]);
         session.m_model.water().drawLine(ends[0], ends[1], ends[2], ends[3]);
     }},
    {"height", exactly<3>,
     [](ReplaySession &session, Arguments arguments) {
         const std::int32_t i = parseInteger(arguments[0], Mesh::kFirst, Mesh::kLast);
         const std::int32_t j = parseInteger(arguments[1], Mesh::kFirst, Mesh::kLast);
         // The range is tested on the double: 1000.00001 is refused, though as a float it would
         // round to 1000 and pass. The limits themselves, -1000 and 1000, are accepted, and the
         // mesh gets the float parsed from the same word.
         const double written = parseDouble(arguments[2]);
         if (written < -1000.0 || written > 1000.0)
             throw ScriptError("height out of range -1000..1000: " + quotedWord(arguments[2]));
         session.m_model.water().mesh()(i, j).height = parseFloat(arguments[2]);
     }},
    {"dump", checkedByCommand, [](ReplaySession &session, Arguments arguments) { session.dump(arguments); }},
};

// A dump: the word after "dump" that names it, what its argument is (none but for a dump into a file), and what
// writes it, given that argument.
struct ReplaySession::Dump {
    std::string_view word;
    // Also the flag that dump() tests: empty means the dump takes no argument, while a text means
    // exactly one and appears in the error when the count is wrong.
    std::string_view argument;
    void (*write)(ReplaySession &session, Arguments argument);

    static const Dump kAll[];
};

const ReplaySession::Dump ReplaySession::Dump::kAll[] = {
    {"mesh", {}, [](ReplaySession &session, Arguments) { session.dumpMesh(); }},
    {"heightmap", {}, [](ReplaySession &session, Arguments) { session.dumpHeightMap(); }},
    {"frame", {}, [](ReplaySession &session, Arguments) { session.dumpFrame(); }},
    {"graphs", {}, [](ReplaySession &session, Arguments) { session.dumpGraphs(); }},
    {"state", {}, [](ReplaySession &session, Arguments) { session.dumpState(); }},
    {"png", "the name of the file to write",
     [](ReplaySession &session, Arguments argument) { session.dumpPng(argument[0]); }},
};

void ReplaySession::run(const std::vector<std::string_view> &words)
{
    const Command *command = findRow<Command>(Command::kAll, words[0]);
    if (!command)
        throw ScriptError("unknown command " + quotedWord(words[0]));
    const Arguments arguments = Arguments(words).subspan(1);
    command->checkArguments(command->word, arguments);
    command->run(*this, arguments);
}

void ReplaySession::dump(Arguments arguments)
{
    const std::string_view what = arguments.empty() ? std::string_view() : arguments[0];
    const Dump *dump = findRow<Dump>(Dump::kAll, what);
    // The count is checked before the name: "dump foo" is an unknown dump, but "dump foo bar" is
    // reported as too many arguments. An unquoted path with a space, as in dump png my view.png,
    // counts as 2 words and is refused.
    if (dump && !dump->argument.empty()) {
        if (arguments.size() != 2)
            throw ScriptError("dump " + std::string(what) + " takes " + std::string(dump->argument) + ", got " +
                              std::to_string(arguments.size() - 1) + " words");
    } else {
        exactly<1>("dump", arguments);
    }
    if (!dump)
        throw ScriptError("unknown dump " + quotedWord(what));
    dump->write(*this, arguments.subspan(1));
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
    // Each value takes 9 characters, a space and 8 digits, so 400 x 400 values need 1,440,000. The
    // 4096 covers the rest, 1500 in all: 10 for the heading, 1090 for the digits of the row
    // numbers 0..399, and 400 line feeds.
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
    const std::span<const FramePoint> points = m_frames.frame();
    std::string text = "frame " + std::to_string(points.size());
    // Every frame gives Label3 its count, so an empty text means that no frame has been drawn.
    if (!m_model.label3().empty())
        text += ' ' + m_model.label3();
    text += '\n';
    for (const FramePoint &point : points) {
        // Each of these four is followed by a space and y is written apart, so a line has no
        // trailing space: 5 patterns and 4 spaces, 44 characters before the line feed.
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
    // A descriptor for which regularFileOn returns nothing is passed over silently. The driver
    // registers its descriptors before it opens the frames and the movie, which are given
    // keptFiles() too.
    if (const std::optional<FileIdentity> identity = regularFileOn(fd))
        m_keptFiles.push_back({*identity, std::move(what)});
}

void ReplaySession::dumpPng(std::string_view path)
{
    // The file first: the line says that it was written.
    writeViewPng(m_frames.view(), std::string(path), m_keptFiles);
    // A quoted path is echoed as the script wrote it, quotes included, and an unquoted one as the
    // word itself; m_writtenPath is empty in the second case.
    m_out << "png " << (m_writtenPath.empty() ? path : std::string_view(m_writtenPath)) << '\n';
}

} // namespace waves
