// Every window shows its texts in full, at the desktop's size and with no control over another,
// in the fonts that common desktops set: DejaVu Sans 9 to 13 (Xfce, MATE, LXDE, and what users
// with poorer sight pick), Noto Sans 10 (KDE) and Cantarell 11 (GNOME); ctest runs them once
// more at QT_FONT_DPI=144: every font on a 1280 by 800 screen, and DejaVu Sans 9, Noto Sans 10
// and Cantarell 11 on a 1024 by 768 one. The font is set application-wide, as a desktop does.
// Every window stays within its screen's available area with room for a title bar, its buttons
// whole and answering a click, and its pictures whole at their own size. Pictures of
// every window at DejaVu Sans 9, 11 and 13 and Cantarell 11 land in <build>/tests/text-fit for
// review.

#include "framework/TextFit.h"
#include "core/AboutWindow.h"
#include "core/Globals.h"
#include "core/MenuBar1.h"
#include "core/NotifyBoxWindow.h"
#include "core/NotifyWindow.h"
#include "core/ShutDownWindow.h"
#include "framework/Application.h"
#include "framework/Timer.h"
#include "schedule/PrefsWindow.h"
#include "support/FakePlatform.h"
#include "support/MockClock.h"
#include "support/ModalDriver.h"
#include "support/TestEnvironment.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

struct DesktopFont
{
    const char* family;
    double points;
    const char* package; // where setup gets it from
    bool pictures;       // keep pictures of the windows in this font
};

const DesktopFont kFonts[] = {
    {"DejaVu Sans", 9, "fonts-dejavu-core", true},  {"DejaVu Sans", 10, "fonts-dejavu-core", false},
    {"DejaVu Sans", 11, "fonts-dejavu-core", true}, {"DejaVu Sans", 13, "fonts-dejavu-core", true},
    {"Noto Sans", 10, "fonts-noto-core", false},    {"Cantarell", 11, "fonts-cantarell", true},
};

// A 1280 by 800 screen, less a title bar and a panel.
constexpr QSize kSmallScreen(1280, 800 - 64);
// A window manager's title bar, which the window leaves room for on its screen.
constexpr int kTitleBar = 24;

std::string fontName(const DesktopFont& font)
{
    std::string name = font.family;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name + std::to_string(int(font.points));
}

void PrintTo(const DesktopFont& font, std::ostream* os)
{
    *os << font.family << ' ' << font.points;
}

QString name(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// What is wrong with how the control shows its text, or nothing.
QString textFault(const QWidget& c)
{
    const QFontMetrics fm(c.font());
    QStyle* style = c.style();
    auto tooSmall = [](const QString& what, QSize need, QSize room) {
        return QStringLiteral("%1 needs %2x%3, has %4x%5")
            .arg(what)
            .arg(need.width())
            .arg(need.height())
            .arg(room.width())
            .arg(room.height());
    };
    auto fits = [](QSize need, QSize room) {
        return need.width() <= room.width() && need.height() <= room.height();
    };

    if (const auto* label = qobject_cast<const QLabel*>(&c)) {
        const QString text = label->text();
        if (text.isEmpty())
            return {};
        const QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (label->wordWrap()) {
            const int height = label->heightForWidth(label->width());
            if (height > label->height())
                return tooSmall(QStringLiteral("wrapped text"), {label->width(), height},
                                label->size());
            QString plain = text;
            if (rich) {
                QTextDocument doc;
                doc.setHtml(text);
                plain = doc.toPlainText();
            }
            for (const QString& word :
                 plain.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > room.width())
                    return QStringLiteral("word \"%1\" is wider than the label").arg(word);
            return {};
        }
        const QSize need = rich ? label->sizeHint() : fm.size(0, text);
        const QSize available = rich ? label->size() : room.size();
        return fits(need, available) ? QString()
                                     : tooSmall(QStringLiteral("text"), need, available);
    }

    if (const auto* button = qobject_cast<const QAbstractButton*>(&c)) {
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(&c);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_CheckBoxContents;
        if (qobject_cast<const QPushButton*>(&c))
            contents = QStyle::SE_PushButtonContents;
        else if (qobject_cast<const QRadioButton*>(&c))
            contents = QStyle::SE_RadioButtonContents;
        const QSize room = style->subElementRect(contents, &option, &c).size();
        const QSize need = fm.size(Qt::TextShowMnemonic, button->text());
        return fits(need, room) ? QString() : tooSmall(QStringLiteral("caption"), need, room);
    }

    if (const auto* combo = qobject_cast<const QComboBox*>(&c)) {
        QStyleOptionComboBox option;
        option.initFrom(&c);
        option.frame = combo->hasFrame();
        const QSize room =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &c)
                .size();
        for (int i = 0; i < combo->count(); ++i) {
            // The shown item is drawn a pixel in from either side of the field.
            const QSize need(fm.horizontalAdvance(combo->itemText(i)) + 2, fm.height());
            if (!fits(need, room))
                return tooSmall(QStringLiteral("item \"%1\"").arg(combo->itemText(i)), need, room);
        }
        return {};
    }

    if (const auto* edit = qobject_cast<const QLineEdit*>(&c)) {
        if (edit->text().isEmpty())
            return {};
        QStyleOptionFrame option;
        option.initFrom(&c);
        option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &c);
        const QSize room = style->subElementRect(QStyle::SE_LineEditContents, &option, &c).size();
        // Two pixels stay clear at either side of a line edit's text.
        const QSize need(fm.horizontalAdvance(edit->text()) + 4, fm.height());
        return fits(need, room) ? QString()
                                : tooSmall(QStringLiteral("\"%1\"").arg(edit->text()), need, room);
    }

    if (const auto* tabs = qobject_cast<const QTabWidget*>(&c)) {
        const QTabBar* bar = tabs->tabBar();
        const QFontMetrics tabFm(bar->font());
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            const int need = tabFm.size(Qt::TextShowMnemonic, bar->tabText(i)).width() + space;
            if (tab.width() < need || !bar->rect().contains(tab) ||
                !tabs->rect().contains(bar->geometry()))
                return QStringLiteral("tab \"%1\" is cut").arg(bar->tabText(i));
        }
        return {};
    }

    if (const auto* bar = qobject_cast<const QMenuBar*>(&c)) {
        for (QAction* action : bar->actions()) {
            const QRect place = bar->actionGeometry(action);
            QString text = action->text();
            text.remove(QLatin1Char('&'));
            if (place.isEmpty() || !bar->rect().contains(place) ||
                place.width() < fm.horizontalAdvance(text))
                return QStringLiteral("menu \"%1\" is cut").arg(text);
        }
        return {};
    }
    return {};
}

// What is wrong with how the label shows its picture, or nothing: the picture is drawn at its own
// size, as the design has it, and the label's edges or a control over it must not cut it.
QString pictureFault(const QLabel& label)
{
    const QPixmap pixmap = label.pixmap();
    if (pixmap.isNull())
        return {};
    const int m = label.margin();
    const QRect room = label.contentsRect().marginsRemoved(QMargins(m, m, m, m));
    const QRect picture =
        QStyle::alignedRect(label.layoutDirection(),
                            QStyle::visualAlignment(label.layoutDirection(), label.alignment()),
                            pixmap.deviceIndependentSize().toSize(), room);
    const QRegion shown = label.visibleRegion() & picture;
    if (shown == QRegion(picture))
        return {};
    return QStringLiteral("picture shows %1x%2 of its %3x%4")
        .arg(shown.boundingRect().width())
        .arg(shown.boundingRect().height())
        .arg(picture.width())
        .arg(picture.height());
}

// The window's own controls and the menu bar standing in it.
QList<QWidget*> controlsOf(QWidget& window)
{
    QList<QWidget*> controls;
    if (auto* w = qobject_cast<fw::Window*>(&window))
        for (int i = 0; i < w->ControlCount(); ++i)
            if (auto* c = qobject_cast<QWidget*>(w->Control(i)))
                controls.append(c);
    if (auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        controls.append(bar);
    return controls;
}

// Everything wrong with the shown controls as the window stands, one line each: a text that
// does not fit, a control outside its parent or over a sibling, a text smaller than the
// window's.
QStringList faultsAsShown(QWidget& window)
{
    QStringList faults;
    QList<QWidget*> shown;
    for (QWidget* c : controlsOf(window))
        if (c->isVisible())
            shown.append(c);
    const double windowPoints = QFontInfo(window.font()).pointSizeF();
    for (QWidget* c : std::as_const(shown)) {
        if (const QString fault = textFault(*c); !fault.isEmpty())
            faults.append(name(c) + QStringLiteral(": ") + fault);
        if (const auto* label = qobject_cast<const QLabel*>(c))
            if (const QString fault = pictureFault(*label); !fault.isEmpty())
                faults.append(name(c) + QStringLiteral(": ") + fault);
        if (!c->parentWidget()->rect().contains(c->geometry()))
            faults.append(name(c) + QStringLiteral(" sticks out of its parent"));
        if (QFontInfo(c->font()).pointSizeF() < windowPoints - 0.01)
            faults.append(name(c) + QStringLiteral(" has a font smaller than the window's"));
    }
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->parentWidget() == shown[j]->parentWidget() &&
                shown[i]->geometry().intersects(shown[j]->geometry()))
                faults.append(name(shown[i]) + QStringLiteral(" overlaps ") + name(shown[j]));
    return faults;
}

class TextFitTest : public SettingsTest, public ::testing::WithParamInterface<DesktopFont>
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The bundle's pictures, for the pictures taken here.
        fw::Application::SetExecutableFileForTesting(
            QStringLiteral(VELLOMAR_BUNDLE_DIR "/Contents/bin/Vellomar"));
        m_oldFont = QApplication::font();
        QFont font(QString::fromLatin1(GetParam().family));
        font.setPointSizeF(GetParam().points);
        QApplication::setFont(font);
        // Setup installs every listed font; a missing one would make the case pass on another.
        ASSERT_EQ(QFontInfo(QApplication::font()).family(), QString::fromLatin1(GetParam().family))
            << GetParam().family << " is not installed (" << GetParam().package << ")";
    }

    void TearDown() override
    {
        QApplication::setFont(m_oldFont);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SettingsTest::TearDown();
    }

    // Checks the shown window; with a tab panel, each page in turn.
    void expectAllFits(QWidget& window, const QString& picture)
    {
        if (GetParam().points <= 13) {
            EXPECT_TRUE(QRect(QPoint(), kSmallScreen).contains(QRect(QPoint(), window.size())))
                << picture.toStdString() << " is " << window.width() << "x" << window.height();
        }
        const QRect area = window.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(window.frameGeometry()))
            << picture.toStdString() << " at " << window.frameGeometry().x() << ","
            << window.frameGeometry().y() << " size " << window.frameGeometry().width() << "x"
            << window.frameGeometry().height() << " is not within the screen's " << area.width()
            << "x" << area.height();
        EXPECT_LE(window.frameGeometry().height() + kTitleBar, area.height())
            << picture.toStdString() << " leaves no room for a title bar";
        auto* tabs = window.findChild<QTabWidget*>();
        const int pages = tabs ? tabs->count() : 1;
        for (int page = 0; page < pages; ++page) {
            if (tabs)
                tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            QStringList faults = faultsAsShown(window);
            for (QPushButton* button : window.findChildren<QPushButton*>()) {
                if (!button->isVisible())
                    continue;
                const QRect inWindow(button->mapTo(&window, QPoint()), button->size());
                if (!window.rect().contains(inWindow))
                    faults.append(name(button) + QStringLiteral(" is cut by the window's edge"));
                else if (window.childAt(inWindow.center()) != button)
                    faults.append(name(button) + QStringLiteral(" is covered in its middle"));
                // The style's margin stays clear at either side of a caption.
                const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
                const int caption =
                    QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text()).width();
                if (button->width() - caption < 2 * margin)
                    faults.append(name(button) + QStringLiteral(" hems its caption in: ") +
                                  QString::number(button->width() - caption) +
                                  QStringLiteral(" px beside it"));
            }
            EXPECT_TRUE(faults.isEmpty()) << picture.toStdString() << " page " << page << ":\n"
                                          << faults.join(u'\n').toStdString();
            if (GetParam().pictures) {
                const QString folder = QStringLiteral(VELLOMAR_TESTS_BINARY_DIR "/text-fit");
                QDir().mkpath(folder);
                const QString suffix = tabs ? QStringLiteral("-") + tabs->tabText(page) : QString();
                // At QT_FONT_DPI=144 as its own set for each screen, named by its size.
                const QString dpi =
                    qEnvironmentVariableIsSet("QT_FONT_DPI")
                        ? QStringLiteral("-dpi%1-%2")
                              .arg(qEnvironmentVariable("QT_FONT_DPI"), window.screen()->name())
                        : QString();
                window.grab().save(folder + u'/' + QString::fromStdString(fontName(GetParam())) +
                                   dpi + u'-' + picture + suffix.toLower() +
                                   QStringLiteral(".png"));
            }
        }
    }

    FakePlatform platform;
    MockClock clock;

private:
    QFont m_oldFont;
};

TEST_P(TextFitTest, ScheduleWindowOnEveryPage)
{
    QDir().mkpath(settingsFolder());
    QFile::copy(QStringLiteral(VELLOMAR_SOURCE_DIR "/tests/fixtures/schedule/full.prefs"),
                settingsFile());
    PrefsWindow& window = fw::Window::Instance<PrefsWindow>();
    // Where the desktop has no global menu bar, the menus stand in the window.
    window.SetMenuBar(&MenuBar1::Instance());
    onNextModal([this](QWidget* w) {
        auto& prefs = *static_cast<PrefsWindow*>(w);
        expectAllFits(prefs, QStringLiteral("schedule"));
        // The status-bar picture is the "icon" the welcome text's first line ends with.
        prefs.TabPanel1()->setCurrentIndex(0);
        QCoreApplication::processEvents();
        const QLabel* welcome = prefs.stWelcome();
        const QFontMetrics fm(welcome->font());
        const int lineEnd =
            welcome->x() + fm.horizontalAdvance(welcome->text().section(u'\n', 0, 0));
        const QRect picture = prefs.Canvas2()->geometry();
        EXPECT_GE(picture.left(), lineEnd);
        EXPECT_LE(picture.left(), lineEnd + 8) << "the line ends at " << lineEnd;
        EXPECT_LE(picture.top(), welcome->y() + fm.height());
        EXPECT_GE(picture.bottom(), welcome->y());
        // The arrows moved along keep the room of a laid-out row after the label's text.
        prefs.TabPanel1()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const QLabel* change = prefs.StaticText1();
        const int changeEnd =
            change->x() + QFontMetrics(change->font()).horizontalAdvance(change->text());
        EXPECT_GE(prefs.UpDownArrows1()->x() - changeEnd,
                  prefs.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
        // "Close" answers a click where it shows.
        clickThroughWindow(prefs.btnCancel());
        EXPECT_FALSE(prefs.isVisible());
        if (prefs.isVisible())
            prefs.Hide();
    });
    window.LoadEverything();
    window.ShowModal();
    window.Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MenuBar1::Release();
}

TEST_P(TextFitTest, ConfirmationForEveryActionAndKind)
{
    struct Kind
    {
        bool manual;
        bool countDown;
        bool prevent;
        const char* picture;
    };
    const Kind kinds[] = {
        {true, false, false, "confirm-manual"},
        {true, true, false, "confirm-manual-countdown"},
        {false, false, false, "confirm-scheduled"},
        {false, true, true, "confirm-scheduled-countdown-prevented"},
    };
    for (const Kind& kind : kinds) {
        for (PowerAction action : PowerActions::kAll) {
            const int type = PowerActions::Number(action);
            SCOPED_TRACE(std::string(kind.picture) + " type " + std::to_string(type));
            // The longest countdown the settings hold shows the longest line.
            writeSettings(
                QByteArray("AskWhenManual=True\nConfirm=True\nBeep=False\nCancel=False\n") +
                (kind.prevent ? "Prevent=True\n" : "Prevent=False\n") +
                (kind.countDown ? "AutoClose=True\nAutoCloseMin=59\nAutoCloseSec=59\n"
                                : "AutoClose=False\n"));
            int seen = 0;
            onNextModal([&](QWidget* w) {
                auto* window = qobject_cast<ShutDownWindow*>(w);
                if (!window) {
                    ADD_FAILURE() << "not a confirmation window";
                    w->hide();
                    return;
                }
                ++seen;
                const QString picture =
                    QString::fromLatin1(kind.picture) + u'-' + QString::number(type);
                if (kind.countDown) {
                    // Its lines over the minutes and over the last minute, as the timer shows
                    // them.
                    for (qint64 ahead : {0, 3540}) {
                        clock.advanceSeconds(ahead);
                        emit window->LabelTimer()->action(window->LabelTimer());
                        EXPECT_FALSE(window->stCountDown()->text().isEmpty());
                        expectAllFits(*window, picture + (ahead ? "-seconds" : "-minutes"));
                    }
                } else {
                    expectAllFits(*window, picture);
                }
                // "Cancel" answers a click where it shows, unless cancelling is prevented. A
                // closed window may be gone once the click's events have run.
                const QPointer<ShutDownWindow> alive(window);
                if (!kind.prevent) {
                    clickThroughWindow(window->btnCancel());
                    EXPECT_TRUE(!alive || alive->isClosed());
                }
                if (alive)
                    alive->Close();
            });
            Globals::HandlePower(action, kind.manual);
            EXPECT_EQ(seen, 1);
            EXPECT_TRUE(platform.scripts.isEmpty());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_P(TextFitTest, MessageWindowsWithLongMessages)
{
    const QString messages[] = {
        QStringLiteral("Vellomar needs a system tray (notification area) on the panel, and none "
                       "was found. Vellomar will quit now."),
        QStringLiteral("Vellomar could not shut down this machine."),
        QStringLiteral("User manual was not found, it is missing."),
    };
    for (int box = 0; box < 2; ++box) {
        for (int i = 0; i < 3; ++i) {
            const QString picture =
                (box ? QStringLiteral("messagebox-") : QStringLiteral("message-")) +
                QString::number(i);
            onNextModal([&](QWidget* w) {
                auto* window = qobject_cast<NotifyWindow*>(w);
                if (!window) {
                    ADD_FAILURE() << "not a message window";
                    w->hide();
                    return;
                }
                EXPECT_EQ(window->stMsg()->text(), messages[i]);
                expectAllFits(*window, picture);
                const QPointer<NotifyWindow> alive(window);
                clickThroughWindow(window->btnOk());
                EXPECT_TRUE(!alive || !alive->isVisible());
                if (alive && alive->isVisible())
                    alive->btnOk()->click();
            });
            box ? Globals::ErrorBox(messages[i]) : Globals::ErrorMsg(messages[i]);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_P(TextFitTest, AboutWindow)
{
    onNextModal([this](QWidget* w) {
        auto& about = *static_cast<AboutWindow*>(w);
        expectAllFits(about, QStringLiteral("about"));
        // The program's name keeps the design's step above the other lines: 14 against 12
        // pixels, give or take the rounding to whole pixels.
        const QFontInfo name(about.stProgramName()->font());
        for (const QLabel* line : {about.stVersion(), about.stCopyright(), about.stEmail()}) {
            const QFontInfo info(line->font());
            EXPECT_GE(name.pixelSize() * 12, info.pixelSize() * 14 - 6)
                << line->objectName().toStdString() << " at " << info.pixelSize()
                << " px, the name at " << name.pixelSize();
            EXPECT_GT(QFontMetrics(about.stProgramName()->font()).capHeight(),
                      QFontMetrics(line->font()).capHeight())
                << line->objectName().toStdString();
        }
        // "OK" answers a click where it shows.
        const QPointer<AboutWindow> alive(&about);
        clickThroughWindow(about.btnOk());
        EXPECT_TRUE(!alive || alive->isClosed());
        if (alive && !alive->isClosed())
            alive->Close();
    });
    fw::Window::Instance<AboutWindow>().ShowModal();
}

// A window of its own: a label with room to its right, one with a button next on its line, a
// word-wrapped label with room below, and below them a title and a note whose fonts the design
// gives in pixels.
class SampleWindow : public fw::Window
{
public:
    // The design's gap between the hemmed-in label and its button.
    static constexpr int kButtonGap = 10;

    SampleWindow(const QString& hemmedText, int hemmedWidth)
        : fw::Window({320, 200, Document, MainScreen})
    {
        roomy = addControl(label(QStringLiteral("Room enough to the right"), {10, 10, 60, 20}),
                           QStringLiteral("roomy"));
        hemmed = addControl(label(hemmedText, {10, 40, hemmedWidth, 20}), QStringLiteral("hemmed"));
        button = addControl(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("button"));
        button->setGeometry(10 + hemmedWidth + kButtonGap, 40, 60, 20);
        wrapped = addControl(label(QStringLiteral("Words that wrap onto more lines than one, and "
                                                  "then onto some more"),
                                   {10, 70, 150, 20}),
                             QStringLiteral("wrapped"));
        wrapped->setWordWrap(true);
        title =
            addControl(label(QStringLiteral("Title"), {10, 160, 150, 30}), QStringLiteral("title"));
        title->setFont(pixelFont(20));
        note =
            addControl(label(QStringLiteral("Note"), {200, 160, 100, 20}), QStringLiteral("note"));
        note->setFont(pixelFont(11));
    }

    QLabel* roomy;
    QLabel* hemmed;
    QPushButton* button;
    QLabel* wrapped;
    QLabel* title;
    QLabel* note;

private:
    QLabel* label(const QString& text, const QRect& geometry)
    {
        auto* l = new QLabel(text, this);
        l->setGeometry(geometry);
        return l;
    }

    static QFont pixelFont(int pixels)
    {
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        return font;
    }
};

class TextFitSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldFont = QApplication::font();
        setDesktopFont(10);
        ASSERT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"))
            << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
    void TearDown() override { QApplication::setFont(m_oldFont); }

    static void setDesktopFont(double points)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }

    // Shown with the hemmed-in label this share of the width its text needs now.
    SampleWindow& show(const QString& hemmedText, double share)
    {
        const int needed = QLabel(hemmedText).sizeHint().width();
        m_hemmedWidth = int(needed * share);
        m_window = new SampleWindow(hemmedText, m_hemmedWidth);
        m_window->Show();
        return *m_window;
    }

    static double points(const QWidget* w) { return QFontInfo(w->font()).pointSizeF(); }
    static double desktopPoints() { return QFontInfo(QApplication::font()).pointSizeF(); }
    static bool fits(const QLabel* l)
    {
        return l->wordWrap()
                   ? l->heightForWidth(l->width()) <= l->height()
                   : l->sizeHint().width() <= l->width() && l->sizeHint().height() <= l->height();
    }

    QPointer<SampleWindow> m_window;
    int m_hemmedWidth = 0;
    QFont m_oldFont;
};

TEST_F(TextFitSampleTest, GrowsIntoFreeRoomAndMovesTheNextControlAlongItsLine)
{
    SampleWindow& w = show(QStringLiteral("Hemmed in by a button"), 0.9);
    for (QLabel* l : {w.roomy, w.hemmed, w.wrapped})
        EXPECT_TRUE(fits(l)) << l->objectName().toStdString();
    // Places stay; the roomy label grew to the right, the wrapped one down, and the button
    // moved along to make room for the label before it.
    EXPECT_EQ(w.roomy->pos(), QPoint(10, 10));
    EXPECT_GT(w.roomy->width(), 60);
    EXPECT_EQ(w.wrapped->geometry().topLeft(), QPoint(10, 70));
    EXPECT_EQ(w.wrapped->width(), 150);
    EXPECT_GT(w.wrapped->height(), 20);
    EXPECT_LT(w.wrapped->geometry().bottom(), w.title->y());
    EXPECT_EQ(w.hemmed->pos(), QPoint(10, 40));
    EXPECT_LT(w.hemmed->geometry().right(), w.button->x());
    EXPECT_GT(w.button->x(), 10 + m_hemmedWidth + SampleWindow::kButtonGap);
    EXPECT_EQ(w.button->width(), 60);
    // Moved along, the button keeps the design's gap after the label's text.
    EXPECT_GE(w.button->x() - (w.hemmed->x() + w.hemmed->sizeHint().width()),
              SampleWindow::kButtonGap);
    // No text was made smaller to fit.
    for (QWidget* c : {static_cast<QWidget*>(w.roomy), static_cast<QWidget*>(w.hemmed),
                       static_cast<QWidget*>(w.wrapped), static_cast<QWidget*>(w.button)})
        EXPECT_EQ(points(c), desktopPoints()) << c->objectName().toStdString();
}

TEST_F(TextFitSampleTest, NeverDrawsATextSmallerWhereThereIsNoRoom)
{
    SampleWindow& w =
        show(QStringLiteral("Far too long a text for the little room it is given"), 0.3);
    EXPECT_EQ(points(w.hemmed), desktopPoints());
    // The button went as far as its own room allows, and no further.
    EXPECT_LT(w.hemmed->geometry().right(), w.button->x());
    EXPECT_LE(w.button->geometry().right(), w.width());
    EXPECT_GT(w.button->x(), 10 + m_hemmedWidth + SampleWindow::kButtonGap);
}

TEST_F(TextFitSampleTest, ShowingAgainStartsFromTheDesignWithTheNewTexts)
{
    SampleWindow& w = show(QStringLiteral("Hemmed in by a button"), 0.9);
    ASSERT_GT(w.button->x(), 10 + m_hemmedWidth + SampleWindow::kButtonGap);
    w.Hide();
    w.hemmed->setText(QStringLiteral("OK"));
    w.wrapped->setText(QStringLiteral("Short"));
    w.Show();
    EXPECT_EQ(w.hemmed->size(), QSize(m_hemmedWidth, 20));
    EXPECT_EQ(w.button->geometry(),
              QRect(10 + m_hemmedWidth + SampleWindow::kButtonGap, 40, 60, 20));
    EXPECT_EQ(w.wrapped->size(), QSize(150, 20));
    EXPECT_TRUE(fits(w.roomy));
}

struct ScaleCase
{
    double points;
    int pixels; // of DejaVu Sans at that size on a 96 dpi screen
    QSize window;
    QRect note; // the design's 200, 160, 100, 20
    int titlePixels;
};

TEST_F(TextFitSampleTest, LaysTheDesignOutAtTheDesktopFontsScale)
{
    // The design is made for 13-pixel text: at 9 and 10 points nothing changes; at 13 points
    // (17 pixels) everything is 17/13 as large.
    const ScaleCase cases[] = {
        {9, 12, {320, 200}, {200, 160, 100, 20}, 22},
        {10, 13, {320, 200}, {200, 160, 100, 20}, 24},
        {13, 17, {418, 262}, {262, 209, 130, 26}, 31},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.points);
        setDesktopFont(c.points);
        ASSERT_EQ(QFontInfo(QApplication::font()).pixelSize(), c.pixels);
        SampleWindow& w = show(QStringLiteral("Hemmed in"), 1.5);
        EXPECT_EQ(w.size(), c.window);
        EXPECT_EQ(w.note->geometry(), c.note);
        // The note's small pixels never read smaller than the desktop's font, and the title
        // keeps its proportion to the note (20 to 11) as the note is lifted to it.
        EXPECT_EQ(QFontInfo(w.title->font()).pixelSize(), c.titlePixels);
        EXPECT_EQ(points(w.note), desktopPoints());
        EXPECT_EQ(points(w.roomy), desktopPoints());
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TextFitSampleTest, GrowsWithTheDesktopFontWhenItChanges)
{
    SampleWindow& w = show(QStringLiteral("Hemmed in by a button"), 1.0);
    EXPECT_EQ(w.size(), QSize(320, 200));
    // A new desktop font reaches the windows from the event loop, as a desktop's does.
    runInEventLoop([] { setDesktopFont(13); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.size() == QSize(418, 262); }, 5000));
    EXPECT_EQ(points(w.hemmed), desktopPoints());
    EXPECT_EQ(QFontInfo(w.title->font()).pixelSize(), 31);
    EXPECT_TRUE(fits(w.hemmed));
    EXPECT_TRUE(fits(w.roomy));
    EXPECT_LT(w.hemmed->geometry().right(), w.button->x());
}

TEST_F(TextFitSampleTest, FitsItsScreenWithTheDesktopsTextSize)
{
    // A font so large that the design at its scale would be twice as large as the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    setDesktopFont(10 * 2 * qMax(area.width() / 320.0, area.height() / 200.0));
    SampleWindow& w = show(QStringLiteral("Hemmed in"), 1.0);
    EXPECT_TRUE(area.contains(w.frameGeometry()))
        << w.frameGeometry().width() << "x" << w.frameGeometry().height() << " on " << area.width()
        << "x" << area.height();
    EXPECT_LE(w.frameGeometry().height() + kTitleBar, area.height());
    EXPECT_GT(w.width(), 320);
    // The places shrink to the screen, the texts do not.
    EXPECT_EQ(points(w.roomy), desktopPoints());
    EXPECT_EQ(points(w.note), desktopPoints());
    EXPECT_GT(QFontInfo(w.title->font()).pixelSize(), QFontInfo(w.note->font()).pixelSize());
    EXPECT_TRUE(w.rect().contains(w.note->geometry()));
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, TextFitTest, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<DesktopFont>& info) {
                             return fontName(info.param);
                         });

} // namespace
