#include "movie/gif_palette.h"
#include "movie/movie_encoder.h"
#include "sim/grid_sizes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace waves {

namespace {

// What the encoders buffer between the muxer and the file: big enough that a write is rarely a small one.
constexpr int kIoBufferBytes = 1 << 16;
// A GIF's palette is picked again when a frame sits this much further from its colours than the frame it was
// picked from, and at least this far: a new picture, not the water's shading.
constexpr double kRepickFactor = 4.0;
constexpr double kRepickFloor = 64.0;

// How each format is made: the muxer, the encoder and the pixels it takes, and the options that make it look right
// and encode fast enough for a minute of water in a few seconds: H.264's preset and VP9's real-time speed are
// measured by movie_bench (BM_SessionToMovie), their figures in bench/results.md.
struct FormatRecipe {
    const char *muxer;
    const char *encoder;
    const char *encoderName; // for a message when this FFmpeg lacks it
    AVPixelFormat pixels;
    const char *encoderOptions;
    const char *muxerOptions;
};

FormatRecipe recipeOf(MovieFormat format)
{
    switch (format) {
    case MovieFormat::Mp4:
        return {"mp4", "libx264", "H.264 (libx264)", AV_PIX_FMT_YUV420P, "preset=superfast:crf=20", ""};
    case MovieFormat::WebM:
        return {"webm", "libvpx-vp9", "VP9 (libvpx-vp9)", AV_PIX_FMT_YUV420P,
                "crf=30:b=0:deadline=realtime:cpu-used=8:row-mt=1", ""};
    case MovieFormat::Gif:
        return {"gif", "gif", "GIF", AV_PIX_FMT_PAL8, "", "loop=0"};
    case MovieFormat::WebP:
        return {"webp", "libwebp", "WebP (libwebp)", AV_PIX_FMT_BGRA, "quality=80:compression_level=1", "loop=0"};
    }
    return {};
}

std::string ffmpegReason(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

AVDictionary *optionsOf(const char *list)
{
    AVDictionary *options = nullptr;
    if (*list)
        av_dict_parse_string(&options, list, "=", ":", 0);
    return options;
}

// The movie being encoded: FFmpeg's muxer writing through descriptor fd, the encoder and the pixel conversion.
class FfmpegEncoder final : public MovieEncoder {
public:
    FfmpegEncoder(int fd, MovieFormat format) : fd(fd), format(format) {}
    ~FfmpegEncoder() override;

    // Apart from the constructor, so that the destructor frees what a failure part way leaves.
    void start();
    bool addFrame(const std::uint8_t *rgbRows, std::string &fault) override;
    bool finish(std::string &fault) override;

private:
    // The steps of start, each throwing on a failure.
    /// The encoder of recipe's pixels at the view's size and the movie's rate, opened with recipe's options.
    void openEncoder(const FormatRecipe &recipe, const AVCodec *encoder);
    /// The movie's one stream, with the encoder's parameters.
    void addStream();
    /// The frame the view is converted into, and the conversion to its pixels unless the GIF's palette does it.
    void allocateFrame(const FormatRecipe &recipe);
    /// The muxer writing through the descriptor, and the file's header written.
    void writeHeader(const FormatRecipe &recipe);
    void encode(AVFrame *frame);
    [[noreturn]] void fail(const std::string &doing, int error);
    void convert(const std::uint8_t *rgbRows, AVFrame *frame);

    static int writePacket(void *opaque, std::uint8_t *bytes, int size);
    static std::int64_t seek(void *opaque, std::int64_t offset, int whence);

    int fd;
    MovieFormat format;
    int writeErrno = 0; // the reason of the first failed write, which the muxer only sees as a failure
    AVFormatContext *muxer = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    SwsContext *scaler = nullptr;
    GifPalette palette;
    double paletteFit = -1.0;
    std::vector<std::uint8_t> paletteIndices; // a GIF frame's pixels as palette entries, kept from frame to frame
    std::int64_t frames = 0;
};

// Thrown inside the module only: the reason a movie cannot be made.
struct EncoderFailure {
    std::string reason;
};

void FfmpegEncoder::start()
{
    const FormatRecipe recipe = recipeOf(format);
    const AVCodec *encoder = avcodec_find_encoder_by_name(recipe.encoder);
    if (!encoder)
        throw EncoderFailure{std::string("this machine's FFmpeg has no ") + recipe.encoderName +
                             " encoder; install Debian's libavcodec"};
    const int status = avformat_alloc_output_context2(&muxer, nullptr, recipe.muxer, nullptr);
    if (status < 0)
        fail("cannot start the file", status);
    openEncoder(recipe, encoder);
    addStream();
    allocateFrame(recipe);
    writeHeader(recipe);
}

void FfmpegEncoder::openEncoder(const FormatRecipe &recipe, const AVCodec *encoder)
{
    codec = avcodec_alloc_context3(encoder);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!codec || !packet || !frame)
        fail("cannot start the encoder", AVERROR(ENOMEM));
    codec->width = kViewSide;
    codec->height = kViewSide;
    codec->pix_fmt = recipe.pixels;
    codec->time_base = AVRational{1, kMovieFrameRate};
    codec->framerate = AVRational{kMovieFrameRate, 1};
    codec->sample_aspect_ratio = AVRational{1, 1};
    if (recipe.pixels == AV_PIX_FMT_YUV420P) {
        // The view is converted with the standard-definition matrix into the studio range, and says so.
        codec->colorspace = AVCOL_SPC_SMPTE170M;
        codec->color_range = AVCOL_RANGE_MPEG;
    }
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *encoderOptions = optionsOf(recipe.encoderOptions);
    const int status = avcodec_open2(codec, encoder, &encoderOptions);
    av_dict_free(&encoderOptions);
    if (status < 0)
        fail("cannot start the encoder", status);
}

void FfmpegEncoder::addStream()
{
    stream = avformat_new_stream(muxer, nullptr);
    if (!stream)
        fail("cannot start the file", AVERROR(ENOMEM));
    const int status = avcodec_parameters_from_context(stream->codecpar, codec);
    if (status < 0)
        fail("cannot start the file", status);
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
}

void FfmpegEncoder::allocateFrame(const FormatRecipe &recipe)
{
    frame->format = recipe.pixels;
    frame->width = kViewSide;
    frame->height = kViewSide;
    const int status = av_frame_get_buffer(frame, 0);
    if (status < 0)
        fail("cannot start the encoder", status);
    if (recipe.pixels != AV_PIX_FMT_PAL8) {
        scaler = sws_getContext(kViewSide, kViewSide, AV_PIX_FMT_RGB24, kViewSide, kViewSide, recipe.pixels,
                                SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (!scaler)
            fail("cannot start the colour conversion", AVERROR(ENOMEM));
    }
}

void FfmpegEncoder::writeHeader(const FormatRecipe &recipe)
{
    auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferBytes));
    muxer->pb = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, writePacket, seek) : nullptr;
    if (!muxer->pb) {
        av_free(buffer);
        fail("cannot start the file", AVERROR(ENOMEM));
    }
    muxer->pb->seekable = AVIO_SEEKABLE_NORMAL;
    muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary *muxerOptions = optionsOf(recipe.muxerOptions);
    const int status = avformat_write_header(muxer, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (status < 0)
        fail("cannot write the file", status);
}

FfmpegEncoder::~FfmpegEncoder()
{
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (muxer) {
        if (muxer->pb) {
            av_freep(&muxer->pb->buffer);
            avio_context_free(&muxer->pb);
        }
        avformat_free_context(muxer);
    }
}

void FfmpegEncoder::fail(const std::string &doing, int error)
{
    // A failed write is told by the system's reason, which FFmpeg passes on only as an error code.
    if (writeErrno != 0)
        throw EncoderFailure{std::strerror(writeErrno)};
    throw EncoderFailure{doing + ": " + ffmpegReason(error)};
}

int FfmpegEncoder::writePacket(void *opaque, std::uint8_t *bytes, int size)
{
    auto *self = static_cast<FfmpegEncoder *>(opaque);
    if (self->writeErrno != 0)
        return AVERROR(self->writeErrno);
    const int fd = self->fd;
    int left = size;
    while (left > 0) {
        const ssize_t put = ::write(fd, bytes, static_cast<std::size_t>(left));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            self->writeErrno = errno;
            return AVERROR(errno);
        }
        bytes += put;
        left -= static_cast<int>(put);
    }
    return size;
}

std::int64_t FfmpegEncoder::seek(void *opaque, std::int64_t offset, int whence)
{
    auto *self = static_cast<FfmpegEncoder *>(opaque);
    const int fd = self->fd;
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(fd, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

void FfmpegEncoder::convert(const std::uint8_t *rgb, AVFrame *target)
{
    if (!scaler) {
        constexpr std::size_t kPixels = std::size_t{kViewSide} * kViewSide;
        paletteIndices.resize(kPixels);
        std::uint8_t *indices = paletteIndices.data();
        double fit = paletteFit >= 0.0 ? palette.map(rgb, kPixels, indices) : 0.0;
        if (paletteFit < 0.0 || fit > std::max(kRepickFactor * paletteFit, kRepickFloor)) {
            palette.pickFrom(rgb, kPixels);
            fit = palette.map(rgb, kPixels, indices);
            paletteFit = fit;
        }
        for (int y = 0; y < kViewSide; ++y)
            std::memcpy(target->data[0] + static_cast<std::ptrdiff_t>(y) * target->linesize[0],
                        indices + static_cast<std::size_t>(y) * kViewSide, kViewSide);
        std::memcpy(target->data[1], palette.entries().data(), sizeof(std::uint32_t) * GifPalette::kEntries);
        return;
    }
    const std::uint8_t *source[] = {rgb};
    const int stride[] = {kViewSide * 3};
    sws_scale(scaler, source, stride, 0, kViewSide, target->data, target->linesize);
}

void FfmpegEncoder::encode(AVFrame *input)
{
    int status = avcodec_send_frame(codec, input);
    if (status < 0)
        fail("cannot encode a frame", status);
    for (;;) {
        status = avcodec_receive_packet(codec, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return;
        if (status < 0)
            fail("cannot encode a frame", status);
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        status = av_interleaved_write_frame(muxer, packet);
        if (status < 0 || writeErrno != 0)
            fail("cannot write the file", status);
    }
}

// Runs work, which throws on a failure; false with the reason in fault when it did.
template <typename Work>
bool reporting(std::string &fault, Work &&work)
{
    try {
        work();
        return true;
    } catch (const EncoderFailure &failure) {
        fault = failure.reason;
    } catch (const std::exception &error) {
        fault = error.what();
    }
    return false;
}

bool FfmpegEncoder::addFrame(const std::uint8_t *rgbRows, std::string &fault)
{
    return reporting(fault, [&] {
        // The encoder may still hold the last frame's buffers for reference.
        const int status = av_frame_make_writable(frame);
        if (status < 0)
            fail("cannot encode a frame", status);
        convert(rgbRows, frame);
        frame->pts = frames++;
        encode(frame);
    });
}

bool FfmpegEncoder::finish(std::string &fault)
{
    return reporting(fault, [&] {
        encode(nullptr);
        const int status = av_write_trailer(muxer);
        if (status < 0)
            fail("cannot end the file", status);
        avio_flush(muxer->pb);
        if (writeErrno != 0 || muxer->pb->error < 0)
            fail("cannot write the file", muxer->pb->error);
    });
}

} // namespace

extern "C" __attribute__((visibility("default"))) MovieEncoder *wavesCreateMovieEncoder(int fd, MovieFormat format,
                                                                                       std::string &fault)
{
    // The encoders' own notes would go to standard error among the program's messages; every failure reaches
    // the caller as an error code instead.
    av_log_set_level(AV_LOG_QUIET);
    auto encoder = std::make_unique<FfmpegEncoder>(fd, format);
    return reporting(fault, [&] { encoder->start(); }) ? encoder.release() : nullptr;
}

} // namespace waves
