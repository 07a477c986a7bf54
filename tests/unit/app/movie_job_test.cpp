/*
 * Runs movie jobs against real files in a temporary folder. Each test writes the scene picture,
 * builds a job from a recording's text, polls until it has finished and only then reads its fault,
 * its tick count and the folder. A job that plays through leaves the picture and the movie; one
 * cancelled or refused leaves the picture alone.
 */
#include "app/movie_job.h"

#include "tests/support/rainy_session.h"
#include "tests/support/scene_picture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace waves {
namespace {

namespace fs = std::filesystem;

void waitFor(const MovieJob &job)
{
    // At most 600 waits of 50 ms, about 30 seconds, so the wait ends even when the job does not.
    for (int i = 0; i < 600 && !job.finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(job.finished());
}

std::size_t filesIn(const fs::path &folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A recording played into a movie on the job's thread: every tick a frame, the file there at the end.
TEST(MovieJob, PlaysTheRecordingIntoTheMovie)
{
    const TemporaryFolder folder;
    const fs::path picture = folder.path() / "picture.bmp";
    ASSERT_TRUE(writeScenePicture(picture));
    const fs::path movie = folder.path() / "session.gif";
    MovieJob job(Variant::Shallows, rainySession(picture.string(), 30), movie.string(), MovieFormat::Gif);
    waitFor(job);
    EXPECT_EQ(job.fault(), "");
    EXPECT_EQ(job.ticksDone(), 30);
    EXPECT_GT(fs::file_size(movie), 1000u);
    EXPECT_EQ(filesIn(folder.path()), 2u);
}

// Cancelled, it stops and leaves nothing; a recording that cannot be played says which line and why.
TEST(MovieJob, CancelledOrFailedLeavesNothing)
{
    const TemporaryFolder folder;
    const fs::path picture = folder.path() / "picture.bmp";
    ASSERT_TRUE(writeScenePicture(picture));
    const fs::path movie = folder.path() / "session.mp4";
    {
        MovieJob job(Variant::Lagoon, rainySession(picture.string(), 2000), movie.string(), MovieFormat::Mp4);
        job.cancel();
        waitFor(job);
        EXPECT_EQ(job.fault(), "");
        EXPECT_LT(job.ticksDone(), 2000);
    }
    {
        MovieJob job(Variant::Lagoon, "image " + (folder.path() / "gone.bmp").string() + "\nstart\ntick\n",
                     movie.string(), MovieFormat::Mp4);
        waitFor(job);
        EXPECT_TRUE(job.fault().starts_with("line 1 of the recording cannot be played: cannot load picture"))
            << job.fault();
    }
    EXPECT_FALSE(fs::exists(movie));
    // Counted as well as looked up by name, so a leftover under another name would show too.
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

} // namespace
} // namespace waves
