// Prints the user manual, written as Markdown, to a PDF document:
//   MakeManual <manual.md> <help.pdf>
// Runs at build time without a display.

#include "ManualLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakeManual <manual.md> <help.pdf>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "MakeManual: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    manual::Compose(document, QString::fromUtf8(in.readAll()));
    if (document.isEmpty()) {
        std::fprintf(stderr, "MakeManual: %s is empty\n", argv[1]);
        return 1;
    }

    // Written next to the target and renamed, so a failed run leaves no half-written manual.
    const QString partial = target + QStringLiteral(".part");
    {
        QPdfWriter writer(partial);
        writer.setTitle(QStringLiteral("Vellomar User Manual"));
        writer.setCreator(QStringLiteral("Vellomar"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        manual::Paginate(document, writer);
        manual::Print(document, writer);
    }
    QFile::remove(target);
    if (!QFileInfo(partial).size() || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        std::fprintf(stderr, "MakeManual: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
