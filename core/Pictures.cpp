#include "core/Pictures.h"

#include "framework/Application.h"

#include <QFileInfo>
#include <QPixmap>

#include <iterator>
#include <vector>

namespace Pictures {

namespace {

// The caches that hold a picture, so tests can empty them.
std::vector<QPixmap**>& filledCaches()
{
    static std::vector<QPixmap**> caches;
    return caches;
}

// Loads into the cache only while it is empty; a picture once read is never read again. The
// pictures are deliberately never freed: they must outlive every window, and a pixmap must not
// be destroyed after the application object.
const QPixmap* cached(QPixmap*& cache, const char* fileName)
{
    if (!cache) {
        const QString resources = fw::Application::ResourcesFolder();
        if (!resources.isEmpty()) {
            const QString path = resources + u'/' + QLatin1String(fileName);
            QPixmap picture;
            if (QFileInfo(path).isFile() && picture.load(path)) {
                cache = new QPixmap(picture);
                filledCaches().push_back(&cache);
            }
        }
    }
    return cache;
}

} // namespace

void ForgetForTesting()
{
    for (QPixmap** cache : filledCaches()) {
        delete *cache;
        *cache = nullptr;
    }
    filledCaches().clear();
}

const QPixmap* App48()
{
    static QPixmap* cache = nullptr;
    return cached(cache, "App48.png");
}

const QPixmap* menubar_colour()
{
    static QPixmap* cache = nullptr;
    return cached(cache, "menubar_colour.png");
}

const QPixmap* menubar_colour(int size)
{
    if (size == 16)
        return menubar_colour();
    static QPixmap* caches[std::size(kStatusIconSizes)] = {};
    for (size_t i = 0; i < std::size(kStatusIconSizes); ++i) {
        if (kStatusIconSizes[i] == size) {
            const QByteArray name = "menubar_colour_" + QByteArray::number(size) + ".png";
            return cached(caches[i], name.constData());
        }
    }
    return nullptr;
}

const QPixmap* close_48()
{
    static QPixmap* cache = nullptr;
    return cached(cache, "10.png");
}

} // namespace Pictures
