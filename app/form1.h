#pragma once

#include "app/graph_plot.h"
#include "model/form1_model.h"
#include "picture/cover_scaling.h"
#include "render/variant.h"
#include "render/view_raster.h"
#include "replay/session_recorder.h"
#include "sim/random_source.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QPushButton;
class QScrollBar;

namespace waves {

class FullScreenView;
class GraphBox;
class Keeping;
class Picture1View;

class PictureOpening;

/// The program's one window: the water view, the two graphs, the sliders, check boxes, buttons and readouts,
/// wired to the model; start-up, the 50 ms frame cycle and shutdown. A run-time error in any handler or tick
/// ends the program: it is reported, the context is released and the event loop left with status 1.
class Form1 : public QWidget {
    Q_OBJECT

public:
    /// Client width in pixels, the same for both programs.
    static constexpr int kClientWidth = 485;
    /// Frame-cycle interval in milliseconds.
    static constexpr int kTimerInterval = 50;
    /// Client height in pixels: lagoon's 549, shallows' 23 fewer, without the "Distortion:" row.
    static int clientHeight(Variant variant);
    /// The picture that start-up reads, from the current folder.
    static constexpr const char *kPictureFile = "tmp400.bmp";

    /// Creates the window hidden, with every control in its start state; rain positions come from random and
    /// the timing readout from clock, both of which must outlive the window. The session is recorded from here on.
    Form1(Variant variant, RandomSource &random, TickClock &clock, QWidget *parent = nullptr);
    ~Form1() override;

    /// Start-up: pointer start values, the picture, parameter start values, the window shown with its OpenGL
    /// view, the mesh prepared and the timer started, with the caption telling each stage. The picture is the one
    /// named, opened as openPicture lays it on the view, or without one kPictureFile from the current folder,
    /// as loadPicture lays it. Throws PictureError (window still hidden) when the picture cannot be used;
    /// returns false, caption still "Initialising OpenGL...", when no OpenGL context could be had.
    bool load(const std::optional<std::string> &picture = std::nullopt);
    /// Opens the picture file at path (its name's bytes as the file system holds them) while the program runs, as
    /// a drop, Ctrl+O or F does: it is decoded on a thread of its own while the window goes on (PictureOpening),
    /// then laid on the view with fit, which becomes the window's, and the next frame draws every cell over it;
    /// the water, the walls, the wall mode and the sliders stay. A file that cannot be used is reported in a
    /// message box (on standard error where no window can be seen) and the picture in use and the fit stay.
    void openPictureFile(const std::string &path, PictureFit fit);
    /// One frame cycle: draw and present, simulate, readouts, graphs, rain when "Rain" is checked. The timer
    /// runs it; window tests run it themselves to step from frame to frame.
    void tick();

    /// How a picture that is not 400 x 400 is laid on the view: by the pictures opened from now on, start-up's
    /// named one included; F toggles it.
    void setPictureFit(PictureFit fit) { m_fit = fit; }

    /// P: pauses or resumes the water; the caption says "Waves (paused)" while it stands.
    void togglePause();
    /// ".": while paused, one whole frame cycle as if running, rain included; nothing while running.
    void stepPaused();
    /// "]" doubles and "[" halves the drops of each rain fall, within 1..64; "Rain" shows any rate but 4.
    void changeRainRate(bool doubled);
    /// W: shows or hides the walls over the view.
    void toggleWalls();
    /// F: toggles the fit and opens the picture in use again from its file with it, as a drop would. When the file
    /// cannot be opened any more, the fit and the picture stay as they were.
    void toggleFit();
    /// F11: shows the view alone on the whole screen, or, when it is, closes that.
    void toggleFullScreen();
    /// F1: the box that lists every key and pointer action.
    void showHelp();

    /// The water, the parameters and the readout texts behind the controls; window tests compare them with
    /// what the controls did.
    const Form1Model &model() const { return m_model; }
    /// The same to change: benchmarks put a stirred surface into the window between its ticks.
    Form1Model &model() { return m_model; }
    /// The session so far as a replay script: every event the window handled and every tick, with the values its
    /// rain drew. Start-up writes it to a file as it goes when asked (--record).
    SessionRecorder &recorder() { return m_recorder; }
    /// The view as every frame so far has left it, as the drivers' `dump png` writes it.
    const ViewRaster &view() const;

    /// The frame clock, `Timer1`: 50 ms, started at the end of start-up. Window tests stop it to run the ticks
    /// themselves, and check that start-up starts it and closing stops it.
    QTimer &timer1() { return m_timer1; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    /// Every control of the window in its start state.
    void createControls();
    /// The water view with the two graph boxes beside and below it, each in its sunken border.
    void createPictureBoxes();
    /// The row below the graphs: "Viscosity:" and its slider, "Rain", "Optimisations", "Wall Toggle" and "RESET".
    void createBottomRow();
    /// The timing readout and the count of pixels redrawn.
    void createReadouts();
    /// "Distortion:" and its slider, lagoon's alone.
    void createDistortionRow();
    /// The Tab order of the controls as the layout shows them.
    void orderFocus();
    void connectControls();
    /// The window's keys, on window, which is this window or the full-screen view: they work whichever control
    /// has the focus, and not while a dialog is open.
    void addKeys(QWidget &window);
    /// The view's pointer events, from source (the view or the full-screen view), to the water.
    template <typename View>
    void connectPointer(View *source);
    /// The sliders' tooltips, with their values.
    void describeSliders();
    /// "Rain" with the rain rate, the caption with the pause.
    void showRainRate();
    void showPause();
    /// The pictures opened while the program runs: shown once decoded, reported when refused.
    void connectPictureOpening();
    /// The file dialog of Ctrl+O, filtered to the pictures the program reads; the chosen one is opened.
    void choosePicture();
    /// The pointer over the view shows the wall mode: a cross while walls are placed, the arrow otherwise.
    void showWallMode();
    /// Runs a handler; a run-time error it raises ends the program instead of reaching the toolkit.
    template <typename Handler>
    void guarded(const char *during, Handler &&handler);
    /// Reports the error, releases the context and leaves the event loop with status 1; no handler runs after.
    void endOnError(const char *during, const std::exception &error);

    /// Records rain's state as the next tick reads it, when it changed since the last.
    void recordRain(bool checked);
    /// Records the fit of the pictures opened from now on, when it changed since the last.
    void recordFit(PictureFit fit);
    /// Shows what stopped the recording, if anything did, once.
    void showRecordingNotice();

    Variant m_variant;
    LoggedRandomSource m_random; // before the model, which draws from it
    SessionRecorder m_recorder;
    bool m_recordedRain = false;
    PictureFit m_recordedFit = PictureFit::Cover;
    Form1Model m_model;
    TickClock &m_clock;
    QTimer m_timer1;
    bool m_ended = false;
    PictureFit m_fit = PictureFit::Cover;
    /// The file of the picture shown, as an absolute path, for F; empty before start-up has read one.
    std::string m_pictureInUse; ///< absolute, its bytes as the file system holds them
    QPointer<FullScreenView> m_fullScreen;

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
    PictureOpening *m_opening = nullptr;
    /// What the picture decoding now will be, once shown: its fit and its file.
    PictureFit m_pendingFit = PictureFit::Cover;
    std::string m_pendingPath;
    Keeping *m_keeping = nullptr;
};

} // namespace waves
