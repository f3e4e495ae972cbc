#pragma once

#include <QString>

class QPagedPaintDevice;
class QTextBlock;
class QTextDocument;

// The user manual's look: Markdown in the manual's font, laid out on the pages of a paged
// device (a PDF writer) with two-centimetre margins and a page number at the foot of each page.
namespace manual {

// Fills the document from the manual's Markdown, with the manual's font and table look.
void Compose(QTextDocument& document, const QString& markdown);

// Lays the document out on the device's pages. A heading whose next block would start on a
// later page starts that page instead, so no heading ends a page.
void Paginate(QTextDocument& document, QPagedPaintDevice& device);

// The page (from 0) that holds the top of the block's line, once the document is paginated.
int PageOf(const QTextDocument& document, const QTextBlock& block, int line);

// Paints the paginated document on the device, one page after the other.
void Print(const QTextDocument& document, QPagedPaintDevice& device);

} // namespace manual
