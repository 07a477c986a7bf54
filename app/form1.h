#pragma once

#include "app/form1_model.h"
#include "app/graph_plot.h"
#include "sim/random_source.h"
#include "app/steady_clock.h"
#include "render/variant.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace waves {

class GraphBox;
class Picture1View;

/// The program's one window: the water view, the two graphs, the sliders, check boxes, buttons and readouts,
/// wired to the model; start-up, the 50 ms frame cycle and shutdown.
class Form1 : public QWidget {
    Q_OBJECT

public:
    /// Client width in pixels, the same for both programs.
    static constexpr int kClientWidth = 485;
    /// Frame-cycle interval in milliseconds.
    static constexpr int kTimerInterval = 50;

    /// Creates the window hidden, with every control in its start state.
    explicit Form1(Variant variant, QWidget *parent = nullptr);
    ~Form1() override;

    /// Client height in pixels: the distortion control's row makes the difference.
    static int clientHeight(Variant variant);

    /// Start-up: pointer start values, the picture "tmp400.bmp" from the current directory, parameter start
    /// values, the window shown with its OpenGL view, the mesh prepared and the timer started, with the caption
    /// telling each stage. Throws PictureError (window still hidden) when the picture cannot be used;
    /// returns false, caption still "Initialising OpenGL...", when no OpenGL context could be had.
    bool load();
    /// One frame cycle: draw and present, simulate, readouts, graphs, rain when "Rain" is checked.
    void tick();

    /// The water, the picture planes, the parameters and the readout texts behind the controls.
    Form1Model &model() { return m_model; }
    /// The frame clock, `Timer1`: 50 ms, started at the end of start-up.
    QTimer &timer1() { return m_timer1; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void connectControls();

    Variant m_variant;
    DefaultRandomSource m_random;
    Form1Model m_model;
    SteadyClock m_clock;
    QTimer m_timer1;

    Picture1View *m_picture1 = nullptr;
    GraphBox *m_picture2 = nullptr;
    GraphBox *m_picture3 = nullptr;
    QScrollBar *m_hScroll1 = nullptr;
    QScrollBar *m_hScroll2 = nullptr;
    QCheckBox *m_check1 = nullptr;
    QCheckBox *m_check2 = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    std::unique_ptr<GraphPlot> m_graphs;
};

} // namespace waves
