#include "core/AboutWindow.h"

#include "core/Globals.h"
#include "core/MakerInfo.h"
#include "core/Pictures.h"
#include "framework/Platform.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include <cmath>

namespace {

fw::Window::Design aboutDesign()
{
    fw::Window::Design d{401, 228, fw::Window::MovableModal, fw::Window::OverParent};
    d.closeButton = true;
    d.title = QStringLiteral("About");
    return d;
}

// The design's font sizes are pixel sizes: set in pixels rather than points, the texts keep
// their proportion to the label boxes whatever the screen's dots per inch. The window's text
// fitting scales them with the boxes to the desktop's font, and lifts any that would read
// smaller than it.
QFont designFont(int pixelSize, bool bold = false, bool underline = false)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

// The texts take the theme's text colour from the window, so they read on light and dark
// themes alike.
QLabel* makeLabel(QWidget* parent, const QRect& geometry, const QFont& font)
{
    auto* label = new QLabel(QStringLiteral("Label"), parent);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Contrast as the web's accessibility guidelines measure it: 1 (none) to 21 (black on white).
double relativeLuminance(const QColor& colour)
{
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The theme's link colour for a link on the window's background. Many dark palettes keep a
// link blue that is too faint on a dark window; such a colour is moved towards the theme's text
// colour just far enough to read.
QColor readableLinkColour(const QPalette& palette, QPalette::ColorGroup group)
{
    const QColor link = palette.color(group, QPalette::Link);
    const QColor text = palette.color(group, QPalette::WindowText);
    const QColor background = palette.color(group, QPalette::Window);
    constexpr double kReadable = 4.5;
    constexpr int kSteps = 20;
    QColor colour = link;
    // Mixed in whole 8-bit steps, since that is what reaches the screen.
    const auto mix = [](int from, int to, int step) {
        return from + (to - from) * step / kSteps;
    };
    for (int step = 1; step <= kSteps && contrastRatio(colour, background) < kReadable; ++step)
        colour = QColor(mix(link.red(), text.red(), step), mix(link.green(), text.green(), step),
                        mix(link.blue(), text.blue(), step));
    return colour;
}

} // namespace

AboutWindow::AboutWindow() : fw::Window(aboutDesign())
{
    CreateControls();
}

void AboutWindow::CreateControls()
{
    addControl(makeLabel(this, {20, 14, 295, 20}, designFont(14, true)),
               QStringLiteral("stProgramName"));
    addControl(makeLabel(this, {20, 46, 295, 20}, designFont(12)), QStringLiteral("stVersion"));
    addControl(makeLabel(this, {20, 68, 361, 20}, designFont(12)), QStringLiteral("stCopyright"));

    QLabel* email = addControl(makeLabel(this, {20, 100, 191, 20}, designFont(12, false, true)),
                               QStringLiteral("stEmail"));
    email->setToolTip(QStringLiteral("Open default email application to compose an email"));
    email->installEventFilter(this);

    QLabel* url = addControl(makeLabel(this, {20, 124, 271, 20}, designFont(12, false, true)),
                             QStringLiteral("stURL"));
    url->setToolTip(QStringLiteral("Open default web browser and go to applications' website"));
    url->installEventFilter(this);
    colourLinks();

    auto* canvas = addControl(new QLabel(this), QStringLiteral("Canvas1"));
    canvas->setGeometry(333, 14, 48, 48);
    canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvas->setFocusPolicy(Qt::NoFocus);

    auto* ok = addControl(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("btnOk"));
    ok->setGeometry(160, 188, 80, 20);
    // Neither the default nor the cancel button: Return and Escape leave it alone.
    ok->setAutoDefault(false);
    ok->setDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { btnOk_Action(); });
}

void AboutWindow::colourLinks()
{
    const QPalette theme = palette();
    for (QLabel* link : {stEmail(), stURL()}) {
        QPalette palette = link->palette();
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::WindowText, readableLinkColour(theme, group));
        link->setPalette(palette);
    }
}

void AboutWindow::changeEvent(QEvent* event)
{
    // A theme switched while the window is up recolours the links; the other texts follow the
    // window's palette by themselves.
    if (event->type() == QEvent::PaletteChange && stEmail() && stURL())
        colourLinks();
    fw::Window::changeEvent(event);
}

QLabel* AboutWindow::stProgramName() const
{
    return control<QLabel>(QStringLiteral("stProgramName"));
}

QLabel* AboutWindow::stVersion() const
{
    return control<QLabel>(QStringLiteral("stVersion"));
}

QLabel* AboutWindow::stCopyright() const
{
    return control<QLabel>(QStringLiteral("stCopyright"));
}

QLabel* AboutWindow::stEmail() const
{
    return control<QLabel>(QStringLiteral("stEmail"));
}

QLabel* AboutWindow::stURL() const
{
    return control<QLabel>(QStringLiteral("stURL"));
}

QLabel* AboutWindow::Canvas1() const
{
    return control<QLabel>(QStringLiteral("Canvas1"));
}

QPushButton* AboutWindow::btnOk() const
{
    return control<QPushButton>(QStringLiteral("btnOk"));
}

QString AboutWindow::CopyrightLine()
{
    return QStringLiteral("Copyright \u00A9 2026 Brackenvale");
}

void AboutWindow::Event_Open()
{
    // Without the picture the canvas stays blank; the window opens all the same.
    if (const QPixmap* picture = Pictures::App48())
        Canvas1()->setPixmap(*picture);
    stCopyright()->setText(CopyrightLine());
    stProgramName()->setText(QStringLiteral("Vellomar"));
    stVersion()->setText(QStringLiteral("Version ") + Globals::GetVersionStr());
    stEmail()->setText(MakerInfo::kEmailAddress);
    stURL()->setText(MakerInfo::kWebAddress);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    const bool email = label && label == stEmail();
    const bool url = label && label == stURL();
    if (!email && !url)
        return fw::Window::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const QPoint p = mouse->position().toPoint();
        return email ? stEmail_MouseDown(label, p.x(), p.y())
                     : stURL_MouseDown(label, p.x(), p.y());
    }
    case QEvent::Enter:
        email ? stEmail_MouseEnter(label) : stURL_MouseEnter(label);
        break;
    case QEvent::Leave:
        email ? stEmail_MouseExit(label) : stURL_MouseExit(label);
        break;
    default:
        break;
    }
    return fw::Window::eventFilter(watched, event);
}

bool AboutWindow::stEmail_MouseDown(QLabel* label, int, int)
{
    fw::ShowURL(QStringLiteral("mailto:") + label->text());
    return false;
}

void AboutWindow::stEmail_MouseEnter(QLabel* label)
{
    label->setCursor(Qt::PointingHandCursor);
}

void AboutWindow::stEmail_MouseExit(QLabel* label)
{
    label->setCursor(Qt::ArrowCursor);
}

bool AboutWindow::stURL_MouseDown(QLabel*, int, int)
{
    // The fixed address, the same one the status menu's "Website" opens.
    fw::ShowURL(MakerInfo::kWebAddress);
    return false;
}

void AboutWindow::stURL_MouseEnter(QLabel* label)
{
    label->setCursor(Qt::PointingHandCursor);
}

void AboutWindow::stURL_MouseExit(QLabel* label)
{
    label->setCursor(Qt::ArrowCursor);
}

void AboutWindow::btnOk_Action()
{
    Close();
}
