// The decoders' messages kept from standard error while a picture is decoded: kept in order, trimmed and at most
// sixteen; the handler before gets nothing of them, and everything again afterwards; a fatal message still
// reaches it.
#include "picture/decoder_messages.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace waves {
namespace {

std::vector<std::string> seenByTheHandlerBefore;

void handlerBefore(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        const char said[] = "the fatal message reached the handler before\n";
        [[maybe_unused]] const ssize_t written = ::write(2, said, sizeof said - 1);
        std::_Exit(3);
    }
    seenByTheHandlerBefore.push_back(text.toStdString());
}

TEST(DecoderMessages, AreKeptWhileOneLivesAndReachTheHandlerBeforeOnlyAfterwards)
{
    seenByTheHandlerBefore.clear();
    const QtMessageHandler outside = qInstallMessageHandler(handlerBefore);
    std::vector<std::string> kept;
    {
        const DecoderMessages messages;
        qWarning("  libpng warning: IDAT: CRC error \n");
        qDebug("a second one");
        for (int i = 0; i < 20; ++i)
            qWarning("row %d", i);
        kept = messages.messages();
    }
    qWarning("after the decoding");
    qInstallMessageHandler(outside);
    ASSERT_EQ(kept.size(), 16u);
    EXPECT_EQ(kept[0], "libpng warning: IDAT: CRC error");
    EXPECT_EQ(kept[1], "a second one");
    EXPECT_EQ(kept[15], "row 13");
    EXPECT_EQ(seenByTheHandlerBefore, std::vector<std::string>{"after the decoding"});
}

[[noreturn]] void fatalWhileKept()
{
    qInstallMessageHandler(handlerBefore);
    const DecoderMessages messages;
    qFatal("the decoder cannot go on");
    std::_Exit(0);
}

TEST(DecoderMessages, AFatalMessageStillReachesTheHandlerBefore)
{
    EXPECT_EXIT(fatalWhileKept(), ::testing::ExitedWithCode(3), "the fatal message reached the handler before");
}

} // namespace
} // namespace waves
