#pragma once

#include "thumbs/thumbmaker.h"

#include <QFile>
#include <QImage>
#include <QTest>

// What the browsing tests share: small fixture files, and the making options
// and host of an opening without a window.
namespace BrowseTest
{

inline void writeImage(const QString &path)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path, "PNG"));
}

inline void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** The grid's defaults, made on the calling thread. */
inline ThumbMakingOptions oneJob()
{
    ThumbMakingOptions options;
    options.jobs = 1;
    return options;
}

/** A host that shows nothing and never asks to stop. */
inline ThumbMakerHost &quietHost()
{
    static ThumbMakerHost host;
    return host;
}

} // namespace BrowseTest
