#include "ManualLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

// Lays the Markdown out on A4 pages as the manual tool does and lists what went wrong: each block
// left without lines (it would not be printed) and each heading that does not share its page
// with the start of the block after it.
QStringList layoutFaults(const QString& markdown)
{
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("manual.pdf")));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QTextDocument document;
    manual::Compose(document, markdown);
    manual::Paginate(document, writer);

    QStringList faults;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        document.documentLayout()->blockBoundingRect(block); // lays out up to here
        if (block.layout()->lineCount() == 0)
            faults << QStringLiteral("no lines: ") + block.text();
        const QTextBlock next = block.next();
        if (block.blockFormat().headingLevel() == 0 || !next.isValid())
            continue;
        const int last = std::max(block.layout()->lineCount() - 1, 0);
        if (manual::PageOf(document, block, last) != manual::PageOf(document, next, 0))
            faults << QStringLiteral("alone: ") + block.text();
    }
    return faults;
}

// One-line paragraphs, then a code block of some lines: the two steps differ in height, so
// together they move what comes after in small steps.
QString filler(int paragraphs, int codeLines = 0)
{
    QString text;
    for (int i = 0; i < paragraphs; ++i)
        text += QStringLiteral("Filler paragraph %1 of one line.\n\n").arg(i);
    for (int i = 0; i < codeLines; ++i)
        text += QStringLiteral("    code line %1\n").arg(i);
    return text + QStringLiteral("\n");
}

struct Follower
{
    const char* name;
    const char* markdown; // what comes after the heading
};

// What follows a heading in the manual: a paragraph, a sub-heading, a table, a list, a code block.
const Follower kFollowers[] = {
    {"paragraph", "Body text right under the heading.\n\n"},
    {"subheading", "### The sub-heading\n\nBody text under the sub-heading.\n\n"},
    {"table",
     "| Item | What it does |\n|---|---|\n| **One** | The first. |\n| **Two** | The second. |\n\n"},
    {"list", "- The first item of a list.\n- The second item.\n\n"},
    {"code", "    ~/.config/Brackenvale/Vellomar.prefs\n\n"},
};

void PrintTo(const Follower& follower, std::ostream* out)
{
    *out << follower.name;
}

class HeadingAtPageFoot : public ::testing::TestWithParam<Follower>
{
};

// The heading walks down the page in small steps, across the foot of page one, so at some step
// it is the last thing that fits there.
TEST_P(HeadingAtPageFoot, HeadingStaysWithWhatFollows)
{
    for (int paragraphs = 34; paragraphs <= 60; ++paragraphs) {
        for (int codeLines = 0; codeLines <= 2; ++codeLines) {
            const QString markdown = QStringLiteral("# Title\n\n") + filler(paragraphs, codeLines) +
                                     QStringLiteral("## 5. The settings file\n\n") +
                                     QString::fromUtf8(GetParam().markdown) + filler(10);
            EXPECT_EQ(layoutFaults(markdown).join(u'|').toStdString(), "")
                << "after " << paragraphs << " paragraphs and " << codeLines << " code lines";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Followers, HeadingAtPageFoot, ::testing::ValuesIn(kFollowers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ManualLayout, ShippedManualKeepsEveryHeadingWithItsText)
{
    QFile source(QStringLiteral(VELLOMAR_SOURCE_DIR "/Resources/manual/help.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(layoutFaults(QString::fromUtf8(source.readAll())).join(u'|').toStdString(), "");
}

// The printed help.pdf, read back page by page: every heading is there, in order, and no page's
// text ends with one.
TEST(ManualLayout, PrintedManualHasEveryHeadingAndEndsNoPageWithOne)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
    const QString pdf = QStringLiteral(VELLOMAR_BUNDLE_DIR "/Contents/Resources/help.pdf");
    ASSERT_TRUE(QFile::exists(pdf));

    QFile source(QStringLiteral(VELLOMAR_SOURCE_DIR "/Resources/manual/help.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QStringList headings;
    for (const QString& line : QString::fromUtf8(source.readAll()).split(u'\n'))
        if (line.startsWith(u'#'))
            headings << line.section(u' ', 1).trimmed();
    ASSERT_GE(headings.size(), 6);

    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    ASSERT_EQ(text.exitCode(), 0);
    // pdftotext ends each page with a form feed.
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
    ASSERT_GE(pages.size(), 2);
    QStringList all;
    for (int index = 0; index < pages.size(); ++index) {
        QStringList lines;
        for (const QString& line : pages[index].split(u'\n'))
            if (!line.trimmed().isEmpty()) // "ﬁ" read back as "fi"
                lines << line.normalized(QString::NormalizationForm_KC).trimmed();
        // The page number stands last.
        if (!lines.isEmpty() && lines.last() == QString::number(index + 1))
            lines.removeLast();
        if (lines.isEmpty())
            continue;
        EXPECT_FALSE(headings.contains(lines.last()))
            << "page " << index + 1 << " ends with the heading \"" << qPrintable(lines.last())
            << "\"";
        all << lines;
    }

    qsizetype at = 0;
    for (const QString& heading : headings) {
        at = all.indexOf(heading, at);
        ASSERT_GE(at, 0) << "missing or out of order: " << qPrintable(heading);
    }
}

} // namespace
