#include "kit/PreferencesPane.h"

#include "kit/Desktops.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace kit {

namespace {

bool start(const Desktops::Tool& tool)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool.program));
    if (program.isEmpty())
        return false;
    QStringList arguments;
    if (tool.argument)
        arguments << QString::fromLatin1(tool.argument);
    return QProcess::startDetached(program, arguments);
}

// Tries the desktops' tools in order; counts in known whether they had any.
bool startAny(const QList<Desktops::Desktop>& desktops, bool* known)
{
    for (const Desktops::Desktop& desktop : desktops) {
        for (const Desktops::Tool& tool : desktop.powerSettings) {
            *known = true;
            if (start(tool))
                return true;
        }
    }
    return false;
}

} // namespace

int OpenPreferencesPane(const QString& pane)
{
    if (pane != QLatin1String("EnergySaver"))
        return 1;

    // A desktop whose own tool we know gets that tool or nothing; any other gets whichever
    // known tool is installed.
    bool known = false;
    if (startAny(Desktops::Current(), &known))
        return 0;
    if (!known && startAny(Desktops::All(), &known))
        return 0;
    return 1;
}

} // namespace kit
