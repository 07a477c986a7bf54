// Draws one forced frame and one simulation step through the libraries linked whole into this program, so the
// link has pulled in every object of them and the run shows that they work without anything else.
#include "model/form1_model.h"
#include "render/frame_recorder.h"
#include "sim/random_source.h"

#include <cstdio>

int main()
{
    waves::DefaultRandomSource random;
    waves::Form1Model model(waves::Variant::Lagoon, random);
    model.setPointerStartValues();
    model.setStartParameters();
    model.initMesh();
    waves::FrameRecorder frame;
    model.drawMesh(true, frame);
    model.water().simulateMesh();
    if (model.label3() != "156025") {
        std::fprintf(stderr, "a forced frame drew %s pixels, not 156025\n", model.label3().c_str());
        return 1;
    }
    return 0;
}
