// libFuzzer target: any text as a replay script, played line by line as the drivers play it, stopping at
// the first faulty line. The errors a session documents are fine outcomes; a crash, a sanitizer report or
// any other exception is not.

#include "picture/picture_loader.h"
#include "replay/replay_session.h"
#include "sim/numeric.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

namespace {

// Dumps are made in full and thrown away.
class DiscardingBuffer final : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
};

// A whole frame, step or dump costs milliseconds under the sanitizers; a few per input reach every state
// they can reach, and more would only slow the search for faulty lines.
constexpr int kHeavyLinesPerInput = 6;

bool isHeavy(std::string_view command)
{
    return command == "tick" || command == "draw" || command == "step" || command == "graph" ||
           command == "rainfall" || command == "dump";
}

void play(waves::Variant variant, std::string_view script)
{
    DiscardingBuffer buffer;
    std::ostream out(&buffer);
    waves::ReplaySession session(variant, out);
    int heavy = 0;
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        const std::string_view line = script.substr(0, end);
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
        // Pictures have their own fuzzer; here a path could name any file or device of the machine, to read
        // or, for a PNG dump, to overwrite.
        const std::vector<std::string_view> words = waves::scriptWords(line);
        const std::string_view command = words.empty() ? std::string_view() : words[0];
        if (command == "image" || command == "open" || (command == "dump" && words.size() > 1 && words[1] == "png"))
            continue;
        if (isHeavy(command) && ++heavy > kHeavyLinesPerInput)
            continue;
        try {
            session.execute(line);
        } catch (const waves::ScriptError &) {
            return;
        } catch (const waves::ConversionError &) {
            return;
        } catch (const waves::PictureError &) {
            return;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view script(reinterpret_cast<const char *>(data), size);
    // The length picks the program, so both are searched without playing every input twice.
    play(size % 2 == 0 ? waves::Variant::Lagoon : waves::Variant::Shallows, script);
    return 0;
}
