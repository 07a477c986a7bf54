/*
 * Builds the whole replay script as one string: a short set-up, then for each tick any pointer
 * input, the rain values and the tick itself. Input precedes its tick so that the tick acts on it.
 */
#include "tests/support/rainy_session.h"

#include "tests/support/seeded_random_source.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace waves {

std::string rainySession(const std::string &picture, int ticks, std::uint32_t seed)
{
    constexpr int kStrokeEvery = 100;
    constexpr int kStrokeStart = 5;
    constexpr int kStrokeTicks = 30;
    SeededRandomSource random(seed);
    std::string script = "image " + picture + "\nstart\nrain on\n";
    char text[64];
    for (int tick = 0; tick < ticks; ++tick) {
        const int phase = tick % kStrokeEvery - kStrokeStart;
        // Ticks 5 to 35 of each hundred give phases 0 to 30: a press, then moves, with the release
        // after the last move.
        if (phase >= 0 && phase <= kStrokeTicks) {
            // A loop through the middle of the view, a little further round every stroke.
            const double angle = 0.2 * phase + tick / kStrokeEvery;
            // The angle grows to 6 radians, just short of a full circle, and the integer division
            // turns each stroke's start by 1 radian more. Coordinates stay within 50..350.
            std::snprintf(text, sizeof text, "%s %.2f %.2f\n", phase == 0 ? "press" : "move",
                          200.0 + 150.0 * std::cos(angle), 200.0 + 150.0 * std::sin(angle));
            script += text;
            if (phase == kStrokeTicks)
                script += "release\n";
        }
        script += "random";
        for (int value = 0; value < 8; ++value) {
            // Bit patterns carry the floats exactly, where decimal text could round them.
            std::snprintf(text, sizeof text, " 0x%08x", std::bit_cast<std::uint32_t>(random.next()));
            script += text;
        }
        script += "\ntick\n";
    }
    return script;
}

} // namespace waves
