/*
 * Makes a movie by passing views through a one-thread pipeline to an encoder that writes into an
 * open file. The constructor sets up file, encoder and pipeline in that order; finish ends the
 * pipeline, then the encoder, and commits the file last. A null pipeline marks a movie that takes
 * no more frames.
 */
#include "movie/movie_writer.h"

#include "movie/movie_encoder.h"

namespace waves {

namespace {

// Views waiting for the encoder's thread: enough to ride out a slow frame, few enough to keep memory small.
constexpr std::size_t kWaitingViews = 4;

} // namespace

MovieWriter::MovieWriter(const std::string &path, MovieFormat format, std::span<const KeptFile> kept)
{
    std::string fault;
    CreateMovieEncoder *create = movieEncoderEntry(fault);
    if (!create)
        throw MovieError(fault);
    try {
        m_file = std::make_unique<WholeFileWriter>(path, kept);
    } catch (const WholeFileError &error) {
        throw MovieError(error.what());
    }
    m_encoder.reset(create(m_file->descriptor(), format, fault));
    if (!m_encoder)
        throw MovieError(fault);
    MovieEncoder *encoder = m_encoder.get();
    // A throw here is kept by the pipeline and comes out of a later addFrame or finish.
    m_pipeline = std::make_unique<ViewPipeline>(1, kWaitingViews, [encoder](long, const ViewRaster &view) {
        std::string reason;
        if (!encoder->addFrame(view.rgbRows().data(), reason))
            throw MovieError(reason);
    });
}

MovieWriter::~MovieWriter() = default;

void MovieWriter::addFrame(const ViewRaster &view)
{
    if (!m_pipeline)
        throw MovieError("the movie is already finished");
    m_pipeline->push(view);
    ++m_frames;
}

void MovieWriter::finish()
{
    if (!m_pipeline)
        throw MovieError("the movie is already finished");
    // Waits until the thread has encoded every frame, so that the encoder is not in use when it is
    // finished below.
    m_pipeline->finish();
    m_pipeline.reset();
    if (m_frames == 0)
        throw MovieError("it would have no frame: the session has no tick");
    std::string fault;
    if (!m_encoder->finish(fault))
        throw MovieError(fault);
    m_encoder.reset();
    try {
        m_file->commit();
    } catch (const WholeFileError &error) {
        throw MovieError(error.what());
    }
}

} // namespace waves
