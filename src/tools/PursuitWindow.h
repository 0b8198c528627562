// PursuitWindow: a companion window beside the main window that shows the current picture as an
// eye would see it while following a motion across the screen (PursuitModel does the integration;
// this window only gathers its inputs and shows the result). The user picks the eye's speed and
// direction and can save the picture as PNG.
//
// It follows the projector: as one of its observers it is told of every change of picture, wheel
// layout, clock rate or view, and follows each. The view shows at once
// what the canvas's saved frame holds, and then keeps looking until the picture has surely drawn
// itself afresh (a full cycle of planes and one more since the change: some pictures draw only at
// a frame boundary) and takes that: only then, while the clock thread has yet to draw, does it look
// again on a short timer. The frame is copied under the projector's tick hold, so the clock thread
// is never read from mid-drawing. Speed and direction
// changes recompute from the copy already taken.
//
// With compensated Scanlines each plane of a frame shows its own picture; the view then takes all of
// them (CDlpCanvas::FramePlanes) and its line says that the planes are compensated and for what
// speed. Below it, the visibility gauge (FringeGauge) turns the fringe at the chosen eye speed into
// millimetres and degrees for the viewer's distance and the screen's pixel pitch.
#pragma once

#include "projector/Projector.h"
#include "render/FringeGauge.h"
#include "render/PursuitModel.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
namespace message {
class MessageBoxes;
}

class PursuitWindow final : public QWidget, private projector::ProjectorObserver {
    Q_OBJECT
public:
    // What the view reads from the main window. All of it outlives the view.
    struct Source {
        projector::Projector* projector { nullptr };
        message::MessageBoxes* messageBoxes { nullptr };
    };

    // What the view shows at the moment.
    enum class Content { Picture, Wheel, Documentation, NoClock, Waiting };

    static constexpr int kMaxSpeed = 4000;

    // Shows the view beside `mainWindow`, creating it in `view` on first use, and follows the
    // main window's current state. The main window keeps the keyboard.
    static void Open(PursuitWindow*& view, Source const& source, QWidget* mainWindow);

    PursuitWindow(Source const& source, QWidget* mainWindow);
    ~PursuitWindow() override;

    // Takes the main window's picture, plane sequence and clock rate afresh and redraws.
    void Follow();

    // Writes the view as PNG; reports a failure in a message box and returns false.
    bool SaveTo(QString const& path);

    Content Shown() const { return m_content; }
    QImage const& View() const { return m_view; }
    QString Explanation() const;
    // The gauge's reading for the current inputs, and its text.
    GaugeReading Gauge() const;
    QString GaugeText() const;

    // Controls.
    QLabel* imgView { nullptr };
    QSlider* trkSpeed { nullptr };
    QSpinBox* edtSpeed { nullptr };
    QComboBox* cbxDirection { nullptr };
    QPushButton* btnSave { nullptr };
    QLabel* lblExplanation { nullptr };
    QSpinBox* edtDistance { nullptr }; // cm
    QDoubleSpinBox* edtPitch { nullptr }; // mm per pixel
    QLabel* lblGauge { nullptr };

    // Asks the user where to save; a test replaces it. An empty answer saves nothing.
    std::function<QString()> AskSavePath;

public slots:
    void btnSaveClick();

private:
    void ProjectorChanged(projector::Change change) override;
    void BuildControls();
    // The canvas as the view needs it, read with the clock suspended; with Copy::Frame the saved
    // frame and the plane cycle are copied too when the picture is set up.
    enum class Copy { Nothing, Frame };
    struct CanvasState {
        bool ready { false }; // a masked picture is set up and has a saved frame
        uint32_t planeCounter { 0 };
        int32_t planes { 0 };
    };
    // The pixel pitch of the screen the view is on, as the display server reports its size.
    double ScreenPitch() const;
    CanvasState ReadCanvas(Copy copy);
    void Settle();
    void Recompute();
    PursuitSettings Settings() const;

    Source m_source;
    PursuitModel m_model;
    Content m_content { Content::Waiting };
    double m_clockHz { 0 };
    int32_t m_planes { 0 };
    int32_t m_segments { 0 };
    // Scanlines: whether the planes taken are compensated, and the lines' speed in px/s.
    bool m_scanlines { false };
    MotionCompensation m_compensation { MotionCompensation::Off };
    double m_lineSpeed { 0 };
    QImage m_view;
    QTimer* m_retry { nullptr };
    uint32_t m_followedAt { 0 }; // the canvas's plane counter when the last change came
};
