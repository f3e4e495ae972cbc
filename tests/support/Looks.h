/*
 * Supplies a dark palette and applies an optional font and dark theme, read from the command line,
 * to the whole application. The arguments come after the program name and a folder, and the font,
 * when given, comes before "dark".
 */
#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

// The dark palette many Qt programs give the Fusion style.
inline QPalette DarkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(25, 25, 25));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    // Disabled text roles get grey so that disabled controls stand apart from enabled ones.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

// For the review pictures: "[<font family> <points>] [dark]" after the folder, set
// application-wide as a desktop sets its own font and theme.
inline void ApplyLooksFromArguments(int argc, char* argv[])
{
    // Index 2 skips the program name and the folder argument.
    int next = 2;
    // A font needs two arguments and a first one other than "dark", e.g. "prog dir Sans 11 dark"
    // sets an 11-point Sans font, moves next to 4, then applies the dark theme.
    if (argc > next + 1 && QString::fromLocal8Bit(argv[next]) != QLatin1String("dark")) {
        QFont font(QString::fromLocal8Bit(argv[next]));
        font.setPointSizeF(QString::fromLocal8Bit(argv[next + 1]).toDouble());
        QApplication::setFont(font);
        next += 2;
    }
    if (argc > next && QString::fromLocal8Bit(argv[next]) == QLatin1String("dark")) {
        // The style is set before the palette, so the palette set last is the one in effect.
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(DarkPalette());
    }
}
