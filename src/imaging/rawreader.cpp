#include "imaging/rawreader.h"

#include "imaging/decoder.h"
#include "imaging/embeddedpreview.h"
#include "imaging/helperprocess.h"
#include "imaging/imaging_p.h"
#include "imaging/jpegcodec.h"
#include "imaging/orientation.h"
#include "imaging/rawdev/rawdevprotocol.h"
#include "imaging/rawpreview.h"
#include "platform/helperprocess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cstring>

namespace Imaging
{

namespace
{

// How long the developer may take for a file's sizes or a thumbnail, and for a development in full.
constexpr int QuickTimeLimitMs = 20000, FullTimeLimitMs = 120000;
// The address space it may take: a 64-megapixel sensor developed in full needs about 1.5 GB.
constexpr qint64 MemoryLimit = 3LL * 1024 * 1024 * 1024;

QMutex commandLock;
QStringList testCommand; // guarded by commandLock

QStringList helperCommand(const char *mode, bool *forTest)
{
    {
        const QMutexLocker lock(&commandLock);
        *forTest = !testCommand.isEmpty();
        if (*forTest)
            return testCommand + QStringList{QString::fromLatin1(mode)};
    }
    return {
        Detail::helperProgramPath(QStringLiteral("vistello-rawdev"), QStringLiteral(VISTELLO_RAW_HELPER_BUILD_PATH)),
        QString::fromLatin1(mode)};
}

QString damaged()
{
    return QCoreApplication::translate("Imaging", "fichier raw endommagé");
}

// What the developer gave: the picture's own size and orientation, and its picture (null in the header mode).
struct Developed {
    QSize storedSize;
    int orientation = 1;
    QImage image;
    bool upright = false;
    int ownOrientation = 1; // a JPEG preview's own EXIF orientation, which turned it
    QSize payloadSize; // the payload picture's own size (a JPEG's as its frame says)
};

QImage imageOf(const QByteArray &payload, quint32 kind, int width, int height, int thumbnailBox)
{
    if (kind == RawDev::KindJpeg) {
        JpegDecodeOptions options;
        options.fastDecode = true;
        options.thumbnailBox = thumbnailBox;
        JpegPicture decoded;
        QString ignored;
        return decodeJpeg(payload, options, &decoded, &ignored) ? decoded.image : QImage();
    }
    const int channels = kind == RawDev::KindRgb8 ? 3 : 1;
    if (qint64(width) * height * channels != payload.size())
        return {};
    QImage image(width, height, channels == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), payload.constData() + qsizetype(y) * width * channels, size_t(width) * channels);
    return image;
}

// Parses the developer's output; false for anything but a whole, consistent answer.
bool parse(const QByteArray &output, bool wantPicture, int thumbnailBox, Developed *developed)
{
    if (output.size() < RawDev::HeaderBytes)
        return false;
    quint32 word[RawDev::HeaderWords];
    for (int i = 0; i < RawDev::HeaderWords; ++i)
        word[i] = Detail::le32(output, 4 * i);
    const quint32 width = word[1], height = word[2], orientation = word[3], kind = word[4];
    const quint32 payloadWidth = word[5], payloadHeight = word[6], length = word[8];
    if (word[0] != RawDev::Magic || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF || orientation < 1
        || orientation > 8 || kind > RawDev::KindJpeg || word[7] > 1
        || qint64(length) != output.size() - RawDev::HeaderBytes)
        return false;
    developed->storedSize = QSize(int(width), int(height));
    developed->orientation = int(orientation);
    developed->upright = word[7] == 1;
    if (!wantPicture)
        return true;
    if (kind == RawDev::KindNone || payloadWidth == 0 || payloadHeight == 0 || payloadWidth > 0xFFFF
        || payloadHeight > 0xFFFF || qint64(payloadWidth) * payloadHeight > RawDev::MaxPixels)
        return false;
    const QByteArray payload = QByteArray::fromRawData(output.constData() + RawDev::HeaderBytes, qsizetype(length));
    developed->image = imageOf(payload, kind, int(payloadWidth), int(payloadHeight), thumbnailBox);
    developed->payloadSize = QSize(int(payloadWidth), int(payloadHeight));
    if (kind == RawDev::KindJpeg) {
        developed->ownOrientation = jpegExifOrientation(payload);
        developed->payloadSize = jpegFrameSize(payload);
    }
    return !developed->image.isNull();
}

// Runs the developer on data in mode; a crash, a time-out or output that does not parse is a damaged file.
bool runDeveloper(const QByteArray &data, const char *mode, int thumbnailBox, Developed *developed,
                  QString *errorString)
{
    bool forTest = false;
    const QStringList command = helperCommand(mode, &forTest);
    const bool full = std::strcmp(mode, RawDev::ModeFull) == 0;
    Detail::HelperRequest request;
    request.program = command.first();
    request.arguments = command.mid(1);
    request.input = data;
    request.timeLimitMs = full ? FullTimeLimitMs : QuickTimeLimitMs;
    request.maxOutput = RawDev::HeaderBytes + RawDev::MaxPixels * 3;
    // A test's own programs standing in for the developer may be built with the address sanitizer,
    // whose shadow memory exceeds any limit.
    request.memoryLimit = forTest ? 0 : MemoryLimit;
    const Detail::HelperResult result = Detail::runHelper(request);
    if (result.outcome == Detail::HelperOutcome::NotStarted) {
        *errorString
            = QCoreApplication::translate("Imaging", "le développeur de fichiers raw %1 ne peut pas être lancé")
                  .arg(request.program);
        return false;
    }
    if (result.succeeded() && parse(result.output, std::strcmp(mode, RawDev::ModeHeader) != 0, thumbnailBox, developed))
        return true;
    if (result.outcome == Detail::HelperOutcome::Finished && result.exitCode == RawDev::ExitTooLarge)
        *errorString = QCoreApplication::translate("Imaging", "image trop grande");
    else
        *errorString = damaged();
    return false;
}

QSize uprightOf(const QSize &stored, int orientation)
{
    return orientationSwapsSides(orientation) ? stored.transposed() : stored;
}

} // namespace

void setRawDeveloperForTesting(const QStringList &command)
{
    const QMutexLocker lock(&commandLock);
    testCommand = command;
}

const QStringList &rawExtensions()
{
    static const QStringList extensions{"3fr", "arw", "cr2", "cr3", "crw", "dcr", "dng", "erf",
                                        "iiq", "kdc", "mef", "mos", "mrw", "nef", "nrw", "orf",
                                        "pef", "raf", "rw2", "rwl", "sr2", "srf", "srw", "x3f"};
    return extensions;
}

bool isRaw(const QByteArray &head, const QString &extension)
{
    if (head.startsWith("FUJIFILMCCD-RAW") || head.startsWith("IIRO") || head.startsWith("IIRS")
        || head.startsWith("MMOR") || head.startsWith(QByteArray("IIU\0", 4)) || head.startsWith("FOVb")
        || head.startsWith(QByteArray("\0MRM", 4)) || (head.size() >= 14 && head.mid(6, 8) == "HEAPCCDR")
        || (head.size() >= 12 && head.mid(4, 8) == "ftypcrx "))
        return true;
    const bool tiff = head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4));
    return tiff && rawExtensions().contains(extension.toLower());
}

QSize rawDevelopedThumbnailBound()
{
    // Half of each side of a sensor at the cap: a quarter of its pixels.
    constexpr int Side = 4096;
    static_assert(qint64(Side) * Side * 4 == RawDev::MaxPixels);
    return {Side, Side};
}

bool readRawHeader(const QByteArray &data, QSize *size, int *bitsPerPixel, QString *errorString)
{
    const RawLayout layout = readRawLayout(data);
    if (layout.pictureSize.isEmpty()) {
        Developed developed;
        if (!runDeveloper(data, RawDev::ModeHeader, 0, &developed, errorString))
            return false;
        *size = uprightOf(developed.storedSize, developed.orientation);
    } else {
        *size = layout.uprightSize();
    }
    *bitsPerPixel = 24;
    return true;
}

bool mapRawForThumbnail(const QString &path, int thumbnailBox, QByteArray *data, std::unique_ptr<QFile> *mapping)
{
    if (thumbnailBox <= 0 || !QFileInfo(path).isFile()) // a FIFO or a device is never opened here
        return false;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly) || !isRaw(file->peek(16), QFileInfo(path).suffix()))
        return false;
    const qint64 size = file->size();
    const uchar *mapped = size > 0 ? file->map(0, size) : nullptr;
    if (!mapped)
        return false;
    // The directories are looked at here and there; the preview is then read whole.
    Platform::adviseScatteredReads(mapped, size);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size));
    const RawLayout layout = readRawLayout(bytes);
    if (layout.pictureSize.isEmpty())
        return false;
    for (const RawLayout::Preview &preview : layout.previews) {
        if (previewFitsPicture(preview.size, layout.pictureSize, thumbnailBox)) {
            Platform::adviseReadSoon(mapped + preview.offset, preview.length);
            *data = bytes;
            *mapping = std::move(file);
            return true;
        }
    }
    return false;
}

bool readRaw(const QByteArray &data, int thumbnailBox, DecodedPicture *picture, QString *errorString)
{
    const RawLayout layout = readRawLayout(data);
    QSize own = layout.uprightSize();
    QImage image;
    if (thumbnailBox > 0)
        image = decodeRawPreview(data, layout, thumbnailBox);
    if (image.isNull()) {
        // No preview of ours will do: LibRaw, in the developer's process. A TIFF-structured file whose
        // previews were all refused is developed at half size; any other gets LibRaw's preview first.
        const char *mode = thumbnailBox <= 0           ? RawDev::ModeFull
            : layout.previews.empty() || own.isEmpty() ? RawDev::ModePreview
                                                       : RawDev::ModeHalf;
        Developed developed;
        if (!runDeveloper(data, mode, thumbnailBox, &developed, errorString))
            return false;
        if (own.isEmpty())
            own = uprightOf(developed.storedSize, developed.orientation);
        // LibRaw's preview must pass the rules ours do (big enough for the box, the picture's shape).
        if (!developed.upright && !previewFitsPicture(developed.payloadSize, developed.storedSize, thumbnailBox)
            && !runDeveloper(data, RawDev::ModeHalf, thumbnailBox, &developed, errorString))
            return false;
        // A JPEG preview that carries its own EXIF orientation has been turned by it, not by the raw's.
        const int turn = developed.ownOrientation != 1 ? developed.ownOrientation : developed.orientation;
        image = developed.upright ? developed.image : uprightImage(developed.image, turn);
    }
    picture->image = std::move(image);
    picture->fileSize = own;
    picture->fileBitsPerPixel = 24;
    return true;
}

} // namespace Imaging
