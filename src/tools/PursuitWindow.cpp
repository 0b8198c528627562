// PursuitWindow: see PursuitWindow.h. The window owns the copy of the frame it shows, the model
// and its controls; the canvas and the clock stay the main window's.
#include "tools/PursuitWindow.h"

#include "platform/message/MessageBoxes.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultSpeed = 1200;
constexpr int kGap = 8;
// While the picture has yet to draw itself after a change, the view looks again this often.
constexpr int kRetryMs = 15;

}

void PursuitWindow::Open(PursuitWindow*& view, Source const& source, QWidget* mainWindow)
{
    if (!view) {
        view = new PursuitWindow(source, mainWindow);
        // Beside the main window: to its right, else to its left, else below it, else at the
        // screen's right edge level with the main window, covering as little of it as can be.
        view->adjustSize();
        QRect main = mainWindow->frameGeometry();
        QSize size = view->frameGeometry().size();
        QScreen* screen = mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
        QRect room = screen ? screen->availableGeometry() : QRect(main.topLeft(), QSize(1 << 15, 1 << 15));
        QPoint place;
        if (main.right() + kGap + size.width() <= room.right())
            place = QPoint(main.right() + kGap, main.top());
        else if (main.left() - kGap - size.width() >= room.left())
            place = QPoint(main.left() - kGap - size.width(), main.top());
        else if (main.bottom() + kGap + size.height() <= room.bottom())
            place = QPoint(main.left(), main.bottom() + kGap);
        else
            place = QPoint(std::max(room.left(), room.right() - size.width()),
                std::max(room.top(), std::min(main.top(), room.bottom() - size.height())));
        view->move(place);
    }
    view->show();
    view->raise();
    view->Follow();
}

PursuitWindow::PursuitWindow(Source const& source, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , m_source(source)
{
    setObjectName(QStringLiteral("PursuitWindow"));
    setWindowTitle(QStringLiteral("Pursuit View"));
    // A companion: the main window keeps the keyboard, so its commands go on working while the
    // view follows them.
    setAttribute(Qt::WA_ShowWithoutActivating);
    BuildControls();

    m_retry = new QTimer(this);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, &PursuitWindow::Settle);
    m_source.projector->AddObserver(this);

    AskSavePath = [this] {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("Save Pursuit View"), QStringLiteral("pursuit.png"), QStringLiteral("PNG images (*.png)"));
    };
}

PursuitWindow::~PursuitWindow() { m_source.projector->RemoveObserver(this); }

void PursuitWindow::BuildControls()
{
    imgView = new QLabel(this);
    imgView->setObjectName(QStringLiteral("imgView"));
    imgView->setAlignment(Qt::AlignCenter);
    imgView->setWordWrap(true);
    imgView->setMinimumSize(732, 398);
    imgView->setStyleSheet(QStringLiteral("QLabel { background: black; color: #c0c0c0; }"));

    auto* speedLabel = new QLabel(QStringLiteral("Eye speed:"), this);
    trkSpeed = new QSlider(Qt::Horizontal, this);
    trkSpeed->setObjectName(QStringLiteral("trkSpeed"));
    trkSpeed->setRange(0, kMaxSpeed);
    trkSpeed->setSingleStep(10);
    trkSpeed->setPageStep(100);
    trkSpeed->setValue(kDefaultSpeed);
    edtSpeed = new QSpinBox(this);
    edtSpeed->setObjectName(QStringLiteral("edtSpeed"));
    edtSpeed->setRange(0, kMaxSpeed);
    edtSpeed->setSingleStep(10);
    edtSpeed->setSuffix(QStringLiteral(" px/s"));
    edtSpeed->setValue(kDefaultSpeed);
    speedLabel->setBuddy(edtSpeed);

    auto* directionLabel = new QLabel(QStringLiteral("Direction:"), this);
    cbxDirection = new QComboBox(this);
    cbxDirection->setObjectName(QStringLiteral("cbxDirection"));
    cbxDirection->addItem(QStringLiteral("Horizontal"));
    cbxDirection->addItem(QStringLiteral("Vertical"));
    cbxDirection->addItem(QStringLiteral("Diagonal"));
    cbxDirection->setToolTip(QStringLiteral("The eye moves to the right, downwards, or both at once (each at the eye speed), "
                                            "as it does following the Scanlines"));
    directionLabel->setBuddy(cbxDirection);

    btnSave = new QPushButton(QStringLiteral("Save..."), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));

    lblExplanation = new QLabel(this);
    lblExplanation->setObjectName(QStringLiteral("lblExplanation"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(speedLabel);
    controls->addWidget(trkSpeed, 1);
    controls->addWidget(edtSpeed);
    controls->addSpacing(12);
    controls->addWidget(directionLabel);
    controls->addWidget(cbxDirection);
    controls->addSpacing(12);
    controls->addWidget(btnSave);

    auto* distanceLabel = new QLabel(QStringLiteral("Viewing distance:"), this);
    edtDistance = new QSpinBox(this);
    edtDistance->setObjectName(QStringLiteral("edtDistance"));
    edtDistance->setRange(10, 10000);
    edtDistance->setSingleStep(10);
    edtDistance->setSuffix(QStringLiteral(" cm"));
    edtDistance->setValue(int(FringeGauge::kDefaultDistanceCm));
    distanceLabel->setBuddy(edtDistance);
    auto* pitchLabel = new QLabel(QStringLiteral("Pixel pitch:"), this);
    edtPitch = new QDoubleSpinBox(this);
    edtPitch->setObjectName(QStringLiteral("edtPitch"));
    edtPitch->setDecimals(4);
    edtPitch->setRange(0.01, 5.0);
    edtPitch->setSingleStep(0.01);
    edtPitch->setSuffix(QStringLiteral(" mm"));
    edtPitch->setValue(ScreenPitch());
    edtPitch->setToolTip(QStringLiteral("From the screen's size as the display server reports it (96 dpi when it does not)"));
    pitchLabel->setBuddy(edtPitch);
    lblGauge = new QLabel(this);
    lblGauge->setObjectName(QStringLiteral("lblGauge"));
    lblGauge->setWordWrap(true);
    // Room for its two lines from the start: the window is sized before the first reading, and a
    // reading that grew it later would squeeze the picture.
    lblGauge->setMinimumHeight(2 * lblGauge->fontMetrics().lineSpacing());
    lblGauge->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* gauge = new QHBoxLayout;
    gauge->addWidget(distanceLabel);
    gauge->addWidget(edtDistance);
    gauge->addSpacing(12);
    gauge->addWidget(pitchLabel);
    gauge->addWidget(edtPitch);
    gauge->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imgView, 1);
    layout->addLayout(controls);
    layout->addWidget(lblExplanation);
    layout->addLayout(gauge);
    layout->addWidget(lblGauge);

    // The slider and the spin box are one setting; either recomputes from the frame already taken.
    connect(trkSpeed, &QSlider::valueChanged, edtSpeed, &QSpinBox::setValue);
    connect(edtSpeed, &QSpinBox::valueChanged, trkSpeed, &QSlider::setValue);
    connect(edtSpeed, &QSpinBox::valueChanged, this, &PursuitWindow::Recompute);
    connect(cbxDirection, &QComboBox::currentIndexChanged, this, &PursuitWindow::Recompute);
    connect(btnSave, &QPushButton::clicked, this, &PursuitWindow::btnSaveClick);
    // The gauge's inputs change only its text.
    auto showGauge = [this] { lblGauge->setText(GaugeText()); };
    connect(edtDistance, &QSpinBox::valueChanged, this, showGauge);
    connect(edtPitch, &QDoubleSpinBox::valueChanged, this, showGauge);
}

double PursuitWindow::ScreenPitch() const
{
    QScreen const* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return FringeGauge::PitchFromScreen(0, 0);
    // A picture pixel is a logical pixel: on a dense screen the presenter scales it up.
    return FringeGauge::PitchFromScreen(shown->physicalSize().width(), shown->geometry().width());
}

void PursuitWindow::ProjectorChanged(projector::Change change)
{
    if (change == projector::Change::Status)
        Follow();
}

void PursuitWindow::Follow()
{
    m_retry->stop();
    // A closed view only hides; it does no work until it is opened again, which follows afresh.
    if (isHidden())
        return;
    projector::Projector& source = *m_source.projector;
    CDlpCanvas const& canvas = source.Canvas();
    bool const documentation = source.ShownView() == projector::View::Documentation;
    if (documentation)
        m_content = Content::Documentation;
    else if (canvas.CurrentTest == WheelTestNo)
        m_content = Content::Wheel;
    else if (!(canvas.ClockHz > 0))
        m_content = Content::NoClock;
    else {
        CanvasState state = ReadCanvas(Copy::Frame);
        m_followedAt = state.planeCounter;
        if (state.ready)
            m_content = Content::Picture;
        else if (m_content != Content::Picture)
            m_content = Content::Waiting;
        if (source.Running())
            m_retry->start();
    }
    Recompute();
}

void PursuitWindow::Settle()
{
    bool const running = m_source.projector->Running();
    CanvasState state = ReadCanvas(Copy::Nothing);
    // Unsigned: the counter wraps.
    bool const drawn = state.ready && state.planeCounter - m_followedAt > uint32_t(state.planes);
    if (!drawn && running)
        return;
    m_retry->stop();
    if (!state.ready)
        return;
    ReadCanvas(Copy::Frame);
    m_content = Content::Picture;
    Recompute();
}

// The frame is drawn and saved on the clock thread while the clock runs: it is read under the tick
// hold, as the main window rebuilds the surface.
PursuitWindow::CanvasState PursuitWindow::ReadCanvas(Copy copy)
{
    auto hold = m_source.projector->HoldTicks();
    CDlpCanvas const& canvas = m_source.projector->Canvas();
    CanvasState state;
    state.ready = canvas.HasSurface() && canvas.FrameReady && canvas.Masking;
    state.planeCounter = uint32_t(canvas.PlaneCounter());
    state.planes = canvas.Planes;
    if (state.ready && copy == Copy::Frame) {
        if (canvas.PlanesDiffer()) {
            std::vector<uint32_t> const planes = canvas.FramePlanes();
            m_model.SetPlaneFrames(planes.data(), state.planes, canvas.Width, canvas.Height);
        } else {
            m_model.SetFrame(canvas.SavedFrame, canvas.Width, canvas.Height);
        }
        m_model.SetPlaneMasks(PursuitModel::PlaneCycle(canvas));
        m_planes = state.planes;
        m_segments = canvas.Segments;
        m_clockHz = canvas.ClockHz;
        m_scanlines = canvas.CurrentTest == ScanlinesTestNo;
        m_compensation = canvas.PlanesDiffer() ? MotionCompensation::On : MotionCompensation::Off;
        // The lines move Velocity pixels each way per frame of Planes ticks.
        m_lineSpeed = state.planes > 0 ? double(canvas.TestParams[ScanlinesTestNo].ParamValue1) * m_clockHz / double(state.planes) : 0;
    }
    return state;
}

PursuitSettings PursuitWindow::Settings() const
{
    PursuitSettings settings;
    settings.eyeSpeed = edtSpeed->value();
    int const direction = cbxDirection->currentIndex();
    settings.direction = direction == 2 ? EyeDirection::Diagonal : direction == 1 ? EyeDirection::Vertical : EyeDirection::Horizontal;
    settings.clockHz = m_clockHz;
    return settings;
}

void PursuitWindow::Recompute()
{
    lblExplanation->setText(Explanation());
    lblGauge->setText(GaugeText());
    btnSave->setEnabled(m_content == Content::Picture);
    if (m_content != Content::Picture) {
        m_view = QImage();
        imgView->setPixmap(QPixmap());
        imgView->setText(Explanation());
        return;
    }
    m_model.Integrate(Settings());
    int const width = m_model.Width();
    int const height = m_model.Height();
    if (m_view.size() != QSize(width, height))
        m_view = QImage(width, height, QImage::Format_RGB32);
    // The model keeps the canvas's bottom-up rows of 0x00RRGGBB; the image is top-down and opaque.
    uint32_t const* result = m_model.Result().data();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(m_view.scanLine(y));
        uint32_t const* source = result + std::size_t(height - 1 - y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            line[x] = source[x] | 0xFF000000u;
    }
    imgView->setMinimumSize(width, height);
    imgView->setPixmap(QPixmap::fromImage(m_view));
}

QString PursuitWindow::Explanation() const
{
    switch (m_content) {
    case Content::Picture: {
        QLocale locale;
        double const shift = PursuitModel::PlaneShift(edtSpeed->value(), m_clockHz);
        QString text = QStringLiteral("Eye at %1 px/s: each plane lands %2 px further; one wheel cycle spreads a white edge over %3 px")
                           .arg(edtSpeed->value())
                           .arg(locale.toString(shift, 'f', 1))
                           .arg(locale.toString(shift * m_planes, 'f', 1));
        if (!m_scanlines)
            return text;
        if (m_compensation == MotionCompensation::On)
            return text
                + QStringLiteral(". Planes compensated: an eye following the lines (diagonal, %1 px/s) sees them white")
                      .arg(locale.toString(m_lineSpeed, 'f', 1));
        return text + QStringLiteral(". Planes not compensated: the lines spread into colours");
    }
    case Content::Wheel:
        return QStringLiteral("The Wheel is shown in full colour on every tick: it has no planes for the eye to pull apart.");
    case Content::Documentation:
        return QStringLiteral("The Documentation tab shows no picture: choose a picture tab.");
    case Content::NoClock:
        return QStringLiteral("The clock has no rate: no planes follow each other.");
    case Content::Waiting:
        break;
    }
    return QStringLiteral("Waiting for the picture to be drawn.");
}

GaugeReading PursuitWindow::Gauge() const
{
    GaugeInputs inputs;
    inputs.distanceCm = edtDistance->value();
    inputs.pitchMm = edtPitch->value();
    inputs.eyeSpeed = edtSpeed->value();
    inputs.fieldHz = m_clockHz;
    inputs.planes = m_planes;
    inputs.segments = m_segments;
    return FringeGauge::Read(inputs);
}

// Pixels to one decimal, millimetres to two, degrees to three (the threshold has two, so a fringe
// near it still reads apart from it); the verdict comes from the unrounded angle, and the needed
// rate is rounded up to whole fields a second.
QString PursuitWindow::GaugeText() const
{
    if (m_content != Content::Picture)
        return QString();
    QLocale locale;
    GaugeReading const r = Gauge();
    auto verdict = [](Visibility v) { return v == Visibility::Above ? QStringLiteral("above") : QStringLiteral("below"); };
    QString text
        = QStringLiteral("Fringe %1 px = %2 mm = %3°: %4 the %5° threshold. ")
              .arg(locale.toString(r.fringePx, 'f', 1), locale.toString(r.fringeMm, 'f', 2), locale.toString(r.fringeDegrees, 'f', 3),
                  verdict(r.visibility), locale.toString(FringeGauge::kThresholdDegrees, 'f', 2));
    if (r.neededFieldHz <= 0)
        return text + QStringLiteral("A still eye sees no fringe at any field rate.");
    text += QStringLiteral("Below it from %1 fields/s; %2-segment wheels:").arg(locale.toString(r.neededFieldHz, 'f', 0)).arg(m_segments);
    for (WheelReading const& wheel : r.wheels)
        text += QStringLiteral(" %1x %2/s %3").arg(wheel.multiple).arg(locale.toString(wheel.fieldHz, 'f', 0), verdict(wheel.visibility));
    return text;
}

void PursuitWindow::btnSaveClick()
{
    QString path = AskSavePath ? AskSavePath() : QString();
    if (!path.isEmpty())
        SaveTo(path);
}

bool PursuitWindow::SaveTo(QString const& path)
{
    // Written beside the target and renamed into place, so a failed save leaves no half a file.
    QSaveFile file(path);
    bool saved = !m_view.isNull() && file.open(QIODevice::WriteOnly) && m_view.save(&file, "PNG") && file.commit();
    if (!saved) {
        QString text = QStringLiteral("The picture could not be written to %1.").arg(path);
        if (!file.errorString().isEmpty() && file.error() != QFileDevice::NoError)
            text += QStringLiteral(" ") + file.errorString();
        if (m_source.messageBoxes)
            m_source.messageBoxes->show(text.toStdString(), "Pursuit View");
        else
            QMessageBox::warning(this, QStringLiteral("Pursuit View"), text);
    }
    return saved;
}
