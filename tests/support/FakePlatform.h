#pragma once

#include "framework/Platform.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QUrl>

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
        return 0;
    }
    bool StatusItemAvailable() override { return statusItemAvailable; }

    int beeps = 0;
    QPoint mouse{100, 100};
    QList<QUrl> openedUrls;
    bool openUrlResult = true;
    QList<int> scripts;
    QList<QStringList> scriptParameters;
    bool statusItemAvailable = true;
};
