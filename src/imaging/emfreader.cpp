/*
 * Draws an Enhanced Metafile in two stages: a separate converter process turns it into SVG, then
 * Qt's SVG renderer paints that on a white canvas. The signature and the application type are
 * checked first, so no process is started for a call that cannot succeed. The picture's size comes
 * from the metafile header when usable, otherwise from the SVG document. Image and size are set
 * only on success; failures travel back as a translated reason.
 */
#include "imaging/emfreader.h"

#include "imaging/fitsize.h"
#include "imaging/helperprocess.h"
#include "imaging/imaging_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryFile>

namespace Imaging
{

namespace
{

using Detail::le32;

// The largest side we draw a metafile at: its frame is only a claim of the file.
constexpr int maxSide = 8192;
// How long the converter may take, and the largest document it may give.
constexpr int helperTimeLimitMs = 10000;
constexpr qint64 maxSvgSize = 256 * 1024 * 1024;
const QString helperName = QStringLiteral("vistello-emf2svg");

// The SVG document of the metafile in data, from the converter program. The
// metafile goes to it as a temporary file of ours, the path its one argument.
bool convertToSvg(const QByteArray &data, QByteArray *document, QString *reason)
{
    // The file is removed when this object is destroyed, so it must stay in scope until the helper
    // has finished.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/vistello-XXXXXX.emf"));
    // The helper opens the file by name, so without the flush it could miss bytes still held in
    // the write buffer.
    if (!file.open() || file.write(data) != data.size() || !file.flush()) {
        *reason = QCoreApplication::translate("Imaging", "le métafichier ne peut pas être converti");
        return false;
    }
    Detail::HelperRequest request;
    request.program = Detail::helperProgramPath(helperName, QStringLiteral(VISTELLO_EMF_HELPER_BUILD_PATH));
    request.arguments = QStringList{file.fileName()};
    request.timeLimitMs = helperTimeLimitMs;
    request.maxOutput = maxSvgSize;
    Detail::HelperResult result = Detail::runHelper(request);
    if (result.outcome == Detail::HelperOutcome::NotStarted) {
        *reason = QCoreApplication::translate("Imaging", "le convertisseur de métafichiers %1 ne peut pas être lancé")
                      .arg(helperName);
        return false;
    }
    // Exit status 3 is the helper's answer for records out of bounds, and it counts only if the
    // process finished. An empty document is a failure even after a successful run.
    if (!result.succeeded() || result.output.isEmpty()) {
        *reason = result.outcome == Detail::HelperOutcome::Finished && result.exitCode == 3
            ? QCoreApplication::translate("Imaging", "métafichier endommagé")
            : QCoreApplication::translate("Imaging", "le métafichier ne peut pas être converti");
        return false;
    }
    *document = std::move(result.output);
    return true;
}

} // namespace

bool looksLikeEmf(const QByteArray &data)
{
    // The minimum of 88 bytes also covers the header fields that renderEmf() reads up to offset
    // 23.
    return data.size() >= 88 && le32(data, 0) == 1 && data.mid(40, 4) == " EMF";
}

bool renderEmf(const QByteArray &data, int thumbnailBox, QImage *image, QSize *size, QString *errorString)
{
    auto fail = [errorString](const QString &reason) {
        if (errorString)
            *errorString = reason;
        return false;
    };
    if (!looksLikeEmf(data))
        return fail(QCoreApplication::translate("Imaging", "ce n'est pas un fichier EMF"));
    // The cast also gives null when no application object exists at all.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return fail(QCoreApplication::translate("Imaging", "dessiner un métafichier demande l'application graphique"));

    QByteArray document;
    QString reason;
    if (!convertToSvg(data, &document, &reason))
        return fail(reason);

    QSvgRenderer renderer(document);
    if (!renderer.isValid())
        return fail(QCoreApplication::translate("Imaging", "le métafichier ne peut pas être dessiné"));
    // The header's bounds are inclusive device pixels (0 to 199 is 200 wide).
    const qint64 boundsWidth = qint64(qint32(le32(data, 16))) - qint32(le32(data, 8)) + 1;
    // The bounds are signed, so top -10 and bottom 189 give 200. Subtracting in 64 bits keeps
    // extreme corners from overflowing before the limit is tested.
    const qint64 boundsHeight = qint64(qint32(le32(data, 20))) - qint32(le32(data, 12)) + 1;
    const QSize own = boundsWidth > 0 && boundsHeight > 0 && boundsWidth <= maxSide && boundsHeight <= maxSide
        ? QSize(int(boundsWidth), int(boundsHeight))
        : renderer.defaultSize();
    // Checked again because the fallback size comes from the SVG document and has not been limited
    // yet.
    if (own.width() <= 0 || own.height() <= 0 || own.width() > maxSide || own.height() > maxSide)
        return fail(QCoreApplication::translate("Imaging", "le métafichier n'a pas de taille utilisable"));
    const QSize target = thumbnailBox > 0 ? thumbnailSize(thumbnailBox, own.width(), own.height()) : own;

    QImage canvas(target, QImage::Format_RGB32);
    // A null image means the allocation failed; at 8192x8192 the canvas takes 256 MiB.
    if (canvas.isNull())
        return fail(QCoreApplication::translate("Imaging", "mémoire insuffisante"));
    // A new QImage holds uninitialised pixels, which would show wherever the drawing leaves gaps.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
    // Painting must end before the canvas is moved away, since the painter still refers to it.
    painter.end();
    *image = std::move(canvas);
    *size = own;
    return true;
}

} // namespace Imaging
