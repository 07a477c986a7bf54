// A long headless run of the window's model and frame logic under random use: rain, strokes from
// pointer positions inside and outside the view, walls, resets and slider changes, all drawn from one seed.
// After every tick the interior heights must lie within -100..100; a conversion error ends the run;
// the resident size must stay flat once the run has warmed up.

#include "model/form1_model.h"
#include "render/graphs.h"
#include "render/variant.h"
#include "sim/numeric.h"
#include "streams/standard_streams.h"
#include "tests/support/counting_frame_sink.h"
#include "tests/support/scene_picture.h"
#include "tests/support/seeded_random_source.h"
#include "tests/support/variant_named.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace waves {
namespace {

// Growth of the resident size beyond its warmed-up value that still counts as flat: allocator bookkeeping
// may settle by a few pages.
constexpr std::uint64_t kRssSlackBytes = 1024 * 1024;

/// Graphs that go nowhere.
class DiscardingGraphSink final : public GraphPixelSink {
public:
    void clearGraphs() override {}
    void setRowPixel(int, int) override {}
    void setColumnPixel(int, int) override {}
};

std::uint64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

bool parseCount(std::string_view text, std::uint64_t &value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

/// The pointer and controls of a restless user, drawn from the seed.
class RandomUser {
public:
    explicit RandomUser(std::uint64_t seed) : m_engine(seed) {}

    /// What the user does between two ticks.
    void act(Form1Model &model)
    {
        if (!m_pressed && chance(0.03)) {
            // Presses arrive only over the view.
            m_x = uniform(0.0f, float(kViewSide));
            m_y = uniform(0.0f, float(kViewSide));
            model.pointerPressed(m_x, m_y);
            m_pressed = true;
        }
        const int moves = static_cast<int>(m_engine() % 4);
        for (int i = 0; i < moves; ++i) {
            if (chance(0.1)) {
                // A jump anywhere, the view and well beyond it: a held button keeps reporting outside.
                m_x = uniform(-600.0f, 1000.0f);
                m_y = uniform(-600.0f, 1000.0f);
            } else {
                m_x += uniform(-40.0f, 40.0f);
                m_y += uniform(-40.0f, 40.0f);
            }
            model.pointerMoved(m_x, m_y);
        }
        if (m_pressed && chance(0.04)) {
            model.pointerReleased();
            m_pressed = false;
        }
        if (chance(0.004))
            model.wallToggleClicked();
        if (chance(0.001))
            model.resetClicked();
        if (chance(0.005))
            model.setRainChecked(!model.rainChecked());
        if (chance(0.004))
            model.viscosityChanged(static_cast<std::int16_t>(1 + m_engine() % 100));
        if (hasDistortion(model.variant()) && chance(0.004))
            model.distortionChanged(static_cast<std::int16_t>(2 + m_engine() % 99));
        // Far pointer positions drift back so strokes keep crossing the view.
        if (m_x < -2000.0f || m_x > 2400.0f || m_y < -2000.0f || m_y > 2400.0f) {
            m_x = 200.0f;
            m_y = 200.0f;
        }
    }

private:
    bool chance(double probability) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine) < probability; }
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_engine); }

    std::mt19937_64 m_engine;
    bool m_pressed = false;
    float m_x = 200.0f;
    float m_y = 200.0f;
};

// FNV-1a over the mesh and the readouts: equal seeds must end in equal digests.
std::uint64_t digestOf(const Form1Model &model)
{
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    const Mesh &mesh = model.water().mesh();
    for (int x = Mesh::kFirst; x <= Mesh::kLast; ++x)
        for (int y = Mesh::kFirst; y <= Mesh::kLast; ++y) {
            const MeshNode &node = mesh(x, y);
            mix(std::bit_cast<std::uint32_t>(node.height));
            mix(std::bit_cast<std::uint32_t>(node.velocity));
            mix(static_cast<std::uint32_t>(node.wall) << 8 | node.refresh);
        }
    for (char c : model.label3())
        mix(static_cast<unsigned char>(c));
    return hash;
}

// The first interior node outside -100..100 (NaN included), or false when all are inside.
bool interiorOutOfRange(const WaterModel &water, int &badX, int &badY, float &height)
{
    for (int x = 1; x <= kSimulatedLast; ++x)
        for (int y = 1; y <= kSimulatedLast; ++y) {
            height = water.mesh()(x, y).height;
            if (!(height >= -100.0f && height <= 100.0f)) {
                badX = x;
                badY = y;
                return true;
            }
        }
    return false;
}

// The report goes to out; a report line that cannot be written ends the run, as nobody would see the rest.
int soak(Variant variant, std::uint64_t seed, std::uint64_t ticks, std::ostream &out)
{
    // The rain's engine takes 32 bits of seed: both halves of the run's seed count.
    SeededRandomSource rain(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
    RandomUser user(seed * 0x9e3779b97f4a7c15ull + 1);
    Form1Model model(variant, rain);
    CountingFrameSink frames;
    DiscardingGraphSink graphs;
    model.setPointerStartValues();
    model.loadImg(scenePictureSurface()); // every channel varies, so the frame logic reads real colours
    model.setStartParameters();
    model.initMesh();

    const std::uint64_t interval = std::max<std::uint64_t>(ticks / 20, 1);
    std::uint64_t baseline = 0;
    std::uint64_t highest = 0;
    for (std::uint64_t tick = 1; tick <= ticks; ++tick) {
        try {
            user.act(model);
            model.tick(nullptr, frames, graphs);
        } catch (const ConversionError &error) {
            out << "FAIL tick " << tick << ": conversion error: " << error.what() << std::endl;
            return 1;
        }
        int x = 0, y = 0;
        float height = 0.0f;
        if (interiorOutOfRange(model.water(), x, y, height)) {
            out << "FAIL tick " << tick << ": height of node (" << x << ", " << y << ") is " << height
                      << std::endl;
            return 1;
        }
        if (tick % interval == 0 || tick == ticks) {
            const std::uint64_t rss = residentBytes();
            // The first report comes after warming up: every buffer has reached its full size by then.
            if (baseline == 0)
                baseline = rss;
            highest = std::max(highest, rss);
            out << "tick " << tick << " rss " << rss / 1024 << " KiB" << std::endl;
            if (!out)
                return 1;
        }
    }
    out << "digest " << std::hex << digestOf(model) << std::dec << '\n';
    if (highest > baseline + kRssSlackBytes) {
        out << "FAIL resident size grew from " << baseline / 1024 << " KiB to " << highest / 1024 << " KiB\n";
        return 1;
    }
    out << "ok: " << ticks << " ticks, seed " << seed << ", resident size flat at " << baseline / 1024
              << " KiB (highest " << highest / 1024 << " KiB)\n";
    return 0;
}

} // namespace
} // namespace waves

int main(int argc, char **argv)
{
    waves::reserveClosedStandardDescriptors();
    std::uint64_t seed = 0, ticks = 0;
    const std::optional<waves::Variant> variant =
        argc == 4 ? waves::variantNamed(argv[3]) : std::optional<waves::Variant>(waves::Variant::Lagoon);
    if ((argc != 3 && argc != 4) || !waves::parseCount(argv[1], seed) || !waves::parseCount(argv[2], ticks) ||
        ticks == 0 || !variant) {
        std::cerr << "usage: waves-soak SEED TICKS [" << waves::variantName(waves::Variant::Lagoon) << '|'
                  << waves::variantName(waves::Variant::Shallows) << "]\n";
        return 2;
    }
    waves::DescriptorOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    const int status = waves::soak(*variant, seed, ticks, out);
    out.flush();
    if (!out) {
        std::cerr << "waves-soak: cannot write the report to standard output: "
                  << waves::standardOutputFault(output.error()) << '\n';
        return 1;
    }
    return status;
}
