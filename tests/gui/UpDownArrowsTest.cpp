// The schedule window's up/down arrows show both arrows at every showing, at the desktop's
// default font and at larger ones.

#include "gui/PrefsWindowFixture.h"

#include <QFontInfo>
#include <QImage>
#include <QTest>

#include <ostream>
#include <string>

namespace {

// Pixels of a half that stand out from the half's own face: an arrow's strokes. The face's
// edge is left out, where a bevel may be drawn.
int inkIn(const QImage& image, const QRect& half)
{
    QHash<QRgb, int> counts;
    const QRect inner = half.adjusted(2, 2, -2, -2);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb face = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(face))
            face = it.key();
    int ink = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (qAbs(qGray(image.pixel(x, y)) - qGray(face)) > 60)
                ++ink;
    return ink;
}

struct Look
{
    const char* name;
    double points; // 0: the desktop's default font
};

void PrintTo(const Look& look, std::ostream* os)
{
    *os << look.name;
}

class UpDownArrowsTest : public PrefsWindowFixture, public ::testing::WithParamInterface<Look>
{
protected:
    void SetUp() override
    {
        PrefsWindowFixture::SetUp();
        m_oldFont = QApplication::font();
        if (GetParam().points > 0) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(GetParam().points);
            QApplication::setFont(font);
            ASSERT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"))
                << "DejaVu Sans is not installed (fonts-dejavu-core)";
        }
    }

    void TearDown() override
    {
        PrefsWindowFixture::TearDown();
        QApplication::setFont(m_oldFont);
    }

private:
    QFont m_oldFont;
};

TEST_P(UpDownArrowsTest, BothArrowsShowAtEveryShowing)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    for (int showing = 1; showing <= 3; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        bool seen = false;
        onNextModal([&](QWidget*) {
            seen = true;
            w.TabPanel1()->setCurrentIndex(1);
            fw::UpDownArrows* arrows = w.UpDownArrows1();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            ASSERT_TRUE(arrows->isVisible());
            const QImage picture = arrows->grab().toImage();
            const int half = picture.height() / 2;
            EXPECT_GE(inkIn(picture, QRect(0, 0, picture.width(), half)), 4) << "up arrow";
            EXPECT_GE(inkIn(picture, QRect(0, half, picture.width(), picture.height() - half)), 4)
                << "down arrow";
            // "Close", as the user leaves the window.
            w.btnCancel()->click();
        });
        // As the status menu's "Preferences" shows it.
        w.LoadEverything();
        w.ShowModal();
        EXPECT_TRUE(seen);
        EXPECT_FALSE(w.Visible());
    }
}

const Look kLooks[] = {{"DefaultFont", 0}, {"DejaVuSans11", 11}, {"DejaVuSans13", 13}};

INSTANTIATE_TEST_SUITE_P(Fonts, UpDownArrowsTest, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
