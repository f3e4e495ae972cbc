// Every text of the confirmation, message and about windows reads on a light and on a dark
// theme: measured from the pixels the window paints, against the background they sit on.
// The pictures measured go to <build>/tests/screenshots/theme for review.

#include "core/AboutWindow.h"
#include "core/NotifyBoxWindow.h"
#include "core/NotifyWindow.h"
#include "core/Pictures.h"
#include "core/ShutDownWindow.h"
#include "support/FakePlatform.h"
#include "support/TestEnvironment.h"

#include "framework/Application.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPalette>

#include "support/Looks.h"
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>
#include <functional>
#include <iostream>

namespace {

// Luminance and contrast as the web's accessibility guidelines define them.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette lightPalette()
{
    return QApplication::style()->standardPalette();
}

// What a label shows in the window's picture: its background is the colour most of its box is
// painted in, its text the painted colour that stands out most from that.
struct Painted
{
    QRgb text = 0;
    QRgb background = 0;
    double ratio() const { return contrast(text, background); }
};

Painted painted(const QImage& shot, const QLabel* label)
{
    const QRect box = label->geometry() & shot.rect();
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    Painted result;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            result.background = it.key();
        }
    double best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (contrast(it.key(), result.background) > best) {
            best = contrast(it.key(), result.background);
            result.text = it.key();
        }
    return result;
}

struct Theme
{
    const char* name;
    QPalette (*whenOpened)();
    QPalette (*whileUp)(); // switched to while the window is up; nullptr: none
    bool dark;
};

const Theme kThemes[] = {
    {"light", &lightPalette, nullptr, false},
    {"dark", &DarkPalette, nullptr, true},
    {"light-then-dark", &lightPalette, &DarkPalette, true},
    {"dark-then-light", &DarkPalette, &lightPalette, false},
};

class ThemeContrastTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        fw::Application::SetExecutableFileForTesting(VELLOMAR_BUNDLE_DIR "/Contents/bin/Vellomar");
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QDir().mkpath(shots());
    }
    void TearDown() override
    {
        QApplication::setPalette(lightPalette());
        fw::Application::SetExecutableFileForTesting(QString());
        SettingsTest::TearDown();
    }

    static QString shots()
    {
        return QStringLiteral(VELLOMAR_TESTS_BINARY_DIR "/screenshots/theme");
    }

    // Opens the window under each theme, fills it as the program does, and checks every text.
    // `minimum` gives the bar a text must clear; the red countdown has its own.
    template <class W>
    void checkEveryTheme(const char* name, const std::function<void(W&)>& fill,
                         const std::function<QList<QLabel*>(W&)>& texts,
                         const std::function<double(const QLabel*)>& minimum)
    {
        for (const Theme& theme : kThemes) {
            SCOPED_TRACE(theme.name);
            QApplication::setPalette(theme.whenOpened());
            W& window = fw::Window::Instance<W>();
            fill(window);
            window.show();
            if (theme.whileUp)
                QApplication::setPalette(theme.whileUp());
            QApplication::processEvents();

            const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            shot.save(shots() + u'/' + QLatin1String(name) + u'-' + QLatin1String(theme.name) +
                      QStringLiteral(".png"));
            // The theme really is on: the window's own background is dark or light.
            const QRgb corner = shot.pixel(2, 2);
            EXPECT_EQ(luminance(corner) < 0.2, theme.dark);

            for (const QLabel* label : texts(window)) {
                SCOPED_TRACE(label->objectName().toStdString());
                ASSERT_FALSE(label->text().isEmpty());
                const Painted p = painted(shot, label);
                std::cout << name << " " << theme.name << " " << label->objectName().toStdString()
                          << ": text #" << QString::number(p.text & 0xffffff, 16).toStdString()
                          << " on #" << QString::number(p.background & 0xffffff, 16).toStdString()
                          << ", " << p.ratio() << ":1\n";
                EXPECT_EQ(p.background, corner); // the text sits on the window's background
                EXPECT_GE(p.ratio(), minimum(label));
            }
            window.Close();
            QApplication::processEvents();
        }
    }

    FakePlatform platform;
};

constexpr double kReadable = 4.5;

TEST_F(ThemeContrastTest, ConfirmationWindow)
{
    checkEveryTheme<ShutDownWindow>(
        "confirmation",
        [](ShutDownWindow& w) {
            w.ShutDownType = 0;
            w.stMsg()->setText(QStringLiteral("Do you want this machine to Shut Down?"));
            w.stCountDown()->setText(QStringLiteral("Automatic shut down in 44 secs"));
        },
        [](ShutDownWindow& w) {
            return QList<QLabel*>{w.StaticText1(), w.stMsg(), w.stCountDown()};
        },
        [](const QLabel* label) {
            if (label->objectName() != QLatin1String("stCountDown"))
                return kReadable;
            // The countdown stays pure red on every theme; that gives about 3:1 on both the light
            // and the dark window, the bar for large text, and no less.
            const QColor red = label->palette().color(label->foregroundRole());
            EXPECT_EQ(red, QColor(0xff, 0x00, 0x00));
            return 3.0;
        });
}

TEST_F(ThemeContrastTest, MessageWindows)
{
    const auto fill = [](NotifyWindow& w) {
        if (const QPixmap* picture = Pictures::close_48())
            w.Canvas1()->setPixmap(*picture);
        w.stMsg()->setText(QStringLiteral("Please enter a valid time for Weekdays."));
    };
    const auto texts = [](NotifyWindow& w) {
        return QList<QLabel*>{w.stMsg()};
    };
    const auto readable = [](const QLabel*) {
        return kReadable;
    };
    checkEveryTheme<NotifyWindow>("message", fill, texts, readable);
    checkEveryTheme<NotifyBoxWindow>(
        "message-box", [&](NotifyBoxWindow& w) { fill(w); },
        [&](NotifyBoxWindow& w) { return texts(w); }, readable);
}

TEST_F(ThemeContrastTest, AboutWindow)
{
    checkEveryTheme<AboutWindow>(
        "about", [](AboutWindow&) {},
        [](AboutWindow& w) {
            return QList<QLabel*>{w.stProgramName(), w.stVersion(), w.stCopyright(), w.stEmail(),
                                  w.stURL()};
        },
        [](const QLabel*) { return kReadable; });
}

TEST_F(ThemeContrastTest, LinksKeepTheThemesLinkColourWhereItReads)
{
    // A light theme's own link colour reads as it is, and is used as it is.
    QPalette light = lightPalette();
    light.setColor(QPalette::Link, QColor(0x1a, 0x5f, 0xb4));
    QApplication::setPalette(light);
    AboutWindow& w = fw::Window::Instance<AboutWindow>();
    for (const QLabel* link : {w.stEmail(), w.stURL()})
        EXPECT_EQ(link->palette().color(link->foregroundRole()), QColor(0x1a, 0x5f, 0xb4));
    // On the dark one it is lifted until it reads, and stays a blue.
    QApplication::setPalette(DarkPalette());
    QApplication::processEvents();
    for (const QLabel* link : {w.stEmail(), w.stURL()}) {
        const QColor colour = link->palette().color(link->foregroundRole());
        EXPECT_GT(colour.blue(), colour.red());
        EXPECT_NE(colour, QColor(Qt::white));
    }
    w.Close();
}

} // namespace
