#include "ManualLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>

namespace manual {

namespace {

constexpr qreal kMarginInches = 2 / 2.54;

// The layout takes frame margins in screen pixels and scales them to the device, as
// QTextDocument::print does.
qreal screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 100;
}

bool isHeading(const QTextBlock& block)
{
    return block.blockFormat().headingLevel() > 0;
}

} // namespace

void Compose(QTextDocument& document, const QString& markdown)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);

    // Markdown tables come without padding and with double rules; give them single thin rules,
    // some room in the cells and the full text width.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextTable* table = cursor.currentTable();
        if (!table || table->property("styled").toBool())
            continue;
        table->setProperty("styled", true);
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        format.setBorder(1);
        format.setBorderBrush(Qt::darkGray);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(3);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(format);
    }
}

int PageOf(const QTextDocument& document, const QTextBlock& block, int line)
{
    const QRectF rect = document.documentLayout()->blockBoundingRect(block);
    const QTextLine textLine = block.layout()->lineAt(line);
    const qreal top = rect.top() + (textLine.isValid() ? textLine.y() : 0);
    return int(top / document.pageSize().height());
}

void Paginate(QTextDocument& document, QPagedPaintDevice& device)
{
    document.documentLayout()->setPaintDevice(&device);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(kMarginInches * screenDpi());
    document.rootFrame()->setFrameFormat(frame);
    document.setPageSize(QSizeF(device.width(), device.height()));

    // A heading whose next block starts on a later page moves there, together with the headings
    // right above it, which would otherwise be left alone in its place.
    QTextBlock block = document.begin();
    while (block.isValid()) {
        const QTextBlock next = block.next();
        if (!isHeading(block) || !next.isValid() ||
            PageOf(document, block, std::max(block.layout()->lineCount() - 1, 0)) ==
                PageOf(document, next, 0)) {
            block = next;
            continue;
        }
        QTextBlock first = block;
        while (first.previous().isValid() && isHeading(first.previous()))
            first = first.previous();
        QTextBlockFormat format = first.blockFormat();
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
            block = next; // it starts a page already: nothing better to do
            continue;
        }
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(first).setBlockFormat(format);
        // The layout redoes only part of what moves and leaves blocks further down without lines;
        // have it lay out the whole document again.
        document.markContentsDirty(0, document.characterCount());
    }
}

void Print(const QTextDocument& document, QPagedPaintDevice& device)
{
    const QSizeF page = document.pageSize();
    const qreal margin = kMarginInches * device.logicalDpiY();
    QPainter painter(&device);
    painter.setFont(document.defaultFont());
    const QFontMetricsF metrics(painter.font(), &device);
    const QPointF numberFoot(page.width() - margin, page.height() - margin + metrics.ascent() +
                                                        5 * device.logicalDpiY() / 72.0);

    for (int index = 0; index < document.pageCount(); ++index) {
        if (index > 0)
            device.newPage();
        const QRectF view(0, index * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        const QString number = QString::number(index + 1);
        painter.drawText(numberFoot - QPointF(metrics.horizontalAdvance(number), 0), number);
    }
}

} // namespace manual
