#pragma once

#include "framework/Platform.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QUrl>

#include <functional>

// Records what the program asks of the desktop instead of doing it. Installs itself for its
// lifetime.
class FakePlatform : public fw::Platform
{
public:
    FakePlatform();
    ~FakePlatform() override;

    void Beep() override { ++beeps; }
    QPoint MousePosition() override { return mouse; }
    bool OpenUrl(const QUrl& url) override
    {
        openedUrls.append(url);
        return openUrlResult;
    }
    int RunScript(int number, const QStringList& parameters) override
    {
        scripts.append(number);
        scriptParameters.append(parameters);
        if (whileScriptRuns)
            whileScriptRuns(number);
        return scriptResult;
    }
    bool StatusItemAvailable() override { return statusItemAvailable; }

    int beeps = 0;
    QPoint mouse{100, 100};
    QList<QUrl> openedUrls;
    bool openUrlResult = true;
    QList<int> scripts;
    QList<QStringList> scriptParameters;
    // What every script exits with: 0 did its work, anything else failed (-1 missing).
    int scriptResult = 0;
    // Runs while a script "runs", before RunScript returns.
    std::function<void(int number)> whileScriptRuns;
    bool statusItemAvailable = true;
};
