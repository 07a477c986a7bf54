// The two ways of handing a frame's points to OpenGL give the same pixels: each frame of a few wave states is
// drawn both ways into grids of its own, in a real X server with Mesa, and the grids are read back and compared.

#include "tests/support/offscreen_grid.h"
#include "tests/support/wave_scene.h"

#include <QGuiApplication>
#include <QTest>

namespace waves {

class PointSubmissionTest : public QObject {
    Q_OBJECT

private slots:
    void bothWaysGiveTheSamePixels_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("distortion");
        QTest::newRow("lagoon, distortion 20") << int(Variant::Lagoon) << 1 << 20;
        QTest::newRow("lagoon, distortion 2") << int(Variant::Lagoon) << 2 << 2;
        QTest::newRow("shallows") << int(Variant::Shallows) << 3 << 20;
    }

    // A forced frame, then frames of the marked cells only over it, as the view keeps what earlier frames drew.
    void bothWaysGiveTheSamePixels()
    {
        QFETCH(int, variant);
        QFETCH(int, seed);
        QFETCH(int, distortion);
        WaveScene scene(static_cast<Variant>(variant),
                        {.seed = static_cast<std::uint32_t>(seed), .distortion = static_cast<std::int16_t>(distortion)});
        OffscreenGrid immediate;
        OffscreenGrid vertexArray;
        QVERIFY(immediate.create());
        QVERIFY(vertexArray.create());
        Form1Model &model = scene.model();
        for (int frame = 0; frame < 4; ++frame) {
            model.drawMesh(frame == 0);
            const std::span<const FramePoint> points = model.renderer().points();
            QVERIFY(!points.empty());
            immediate.draw(points, PointSubmission::Immediate);
            vertexArray.draw(points, PointSubmission::VertexArray);
            const QImage drawn = immediate.image();
            QCOMPARE(drawn.size(), QSize(400, 400));
            QVERIFY2(drawn == vertexArray.image(), qPrintable(QStringLiteral("frame %1 differs").arg(frame)));
            model.water().simulateMesh();
            model.dropRain();
        }
        // The frames really drew something: not every pixel is still black.
        const QImage last = immediate.image();
        int lit = 0;
        for (int y = 0; y < 395; ++y)
            for (int x = 0; x < 395; ++x)
                lit += (last.pixel(x, y) & 0xffffff) != 0;
        QVERIFY(lit > 100000);
    }
};

} // namespace waves

QTEST_MAIN(waves::PointSubmissionTest)
#include "tst_point_submission.moc"
