// The scanner service over SANE: the dll backend loads the backends its
// configuration names (SANE_CONFIG_DIR points tests at the "test" device).
#include "platform/scanner.h"

#include <QCoreApplication>

#include <sane/sane.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Platform
{

namespace
{

// Free functions have no tr() of their own, so this one fixes the context under which the
// translation files must hold these texts. Without a loaded translation the source text itself
// comes back.
QString tr(const char *text)
{
    return QCoreApplication::translate("Platform::Scanner", text);
}

QString statusText(SANE_Status status)
{
    return QString::fromLocal8Bit(sane_strstatus(status));
}

// SANE keeps process-wide state from sane_init to sane_exit, and the
// backends are not written for two users at once: every operation holds
// this lock from its sane_init to its sane_exit.
std::mutex saneLock;

// A scan larger than this (a 1200 dpi A3 colour page is about 600 MB) is
// refused rather than let a device that never ends a page fill the memory.
constexpr qint64 maxScanBytes = qint64(1) << 31;

// Pairs sane_init with sane_exit for the life of the object. The exit is skipped when the init
// failed, and copying is barred because a second copy would call sane_exit again.
class SaneSession
{
public:
    SaneSession()
    {
        SANE_Int version = 0;
        m_status = sane_init(&version, nullptr);
    }
    ~SaneSession()
    {
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    SaneSession(const SaneSession &) = delete;
    SaneSession &operator=(const SaneSession &) = delete;

    SANE_Status status() const { return m_status; }

private:
    SANE_Status m_status;
};

// Owns one open handle. It must be declared after the SaneSession, so that it is destroyed first
// and the handle is closed before sane_exit. Cancelling before closing ends a scan that was left
// halfway, and SANE also wants it after the last frame of a finished one.
class SaneDevice
{
public:
    ~SaneDevice()
    {
        if (m_handle) {
            sane_cancel(m_handle);
            sane_close(m_handle);
        }
    }
    SANE_Status open(const QByteArray &name) { return sane_open(name.constData(), &m_handle); }
    SANE_Handle handle() const { return m_handle; }

private:
    SANE_Handle m_handle = nullptr;
};

[[nodiscard]] bool startSession(const SaneSession &session, QString *errorString)
{
    if (session.status() == SANE_STATUS_GOOD)
        return true;
    *errorString = tr("Le service des scanners ne démarre pas : %1").arg(statusText(session.status()));
    return false;
}

// The list and its strings belong to SANE and end with the session at the latest, so they are
// copied into QStrings here. SANE_FALSE asks for network scanners as well as local ones.
[[nodiscard]] bool readDevices(QList<ScannerDevice> *devices, QString *errorString)
{
    const SANE_Device **list = nullptr;
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        *errorString = tr("La liste des scanners est illisible : %1").arg(statusText(status));
        return false;
    }
    devices->clear();
    for (int i = 0; list && list[i]; ++i) {
        const SANE_Device *d = list[i];
        devices->append({QString::fromLocal8Bit(d->name), QString::fromLocal8Bit(d->vendor),
                         QString::fromLocal8Bit(d->model), QString::fromLocal8Bit(d->type)});
    }
    return true;
}

// Returns the descriptor, which the backend owns, and writes index only when a name matches.
const SANE_Option_Descriptor *findOption(SANE_Handle handle, const QString &name, SANE_Int *index)
{
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included, so the search below runs from 1 to
    // count - 1.
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return nullptr;
    const QByteArray wanted = name.toLatin1();
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(handle, i);
        if (d && d->name && wanted == d->name) {
            *index = i;
            return d;
        }
    }
    return nullptr;
}

// The allowed word nearest to wanted, in the option's own units (fixed-point
// values stay fixed-point: range and list are in the same units).
SANE_Word fitWord(const SANE_Option_Descriptor *d, SANE_Word wanted)
{
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        const SANE_Range *r = d->constraint.range;
        SANE_Word v = std::clamp(wanted, r->min, r->max);
        // Steps count from min, not from zero: with min 50 and quant 25, a wanted 110 gives 60 /
        // 25 = 2.4, so 2 steps and 100. Rounding up can pass a max that lies off the grid, hence
        // the outer min: for 0 to 110 in steps of 30, a wanted 110 would become 120.
        if (r->quant > 0)
            v = std::min(r->max, r->min + SANE_Word(std::llround(double(v - r->min) / r->quant)) * r->quant);
        return v;
    }
    // Element 0 of a word list is the number of values after it, so the values start at index 1.
    // From {3, 75, 150, 300} a wanted 200 gives 150; on a tie, as for 225, the earlier entry
    // stays.
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list && d->constraint.word_list[0] > 0) {
        const SANE_Word *list = d->constraint.word_list;
        SANE_Word best = list[1];
        for (SANE_Word i = 1; i <= list[0]; ++i) {
            // Widened to 64 bits, since the difference of two words can overflow 32.
            if (std::llabs(qint64(list[i]) - wanted) < std::llabs(qint64(best) - wanted))
                best = list[i];
        }
        return best;
    }
    return wanted;
}

// Returns false, with errorString set, only for a required option; an optional one that is absent,
// inactive or refused is passed over. The descriptor is looked up anew on each call because
// setting one option can activate or change others, so the order of the request's options matters.
[[nodiscard]] bool setOption(SANE_Handle handle, const ScanOption &option, QString *errorString)
{
    SANE_Int index = 0;
    const SANE_Option_Descriptor *d = findOption(handle, option.name, &index);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) {
        if (!option.required)
            return true;
        *errorString = tr("Le scanner n'offre pas l'option %1").arg(option.name);
        return false;
    }
    SANE_Word word = 0;
    QByteArray text;
    void *value = &word;
    // The size is in bytes; a numeric option larger than one word is an array and falls to the
    // last branch.
    const bool oneWord = d->size == SANE_Int(sizeof(SANE_Word));
    if (d->type == SANE_TYPE_BOOL && oneWord) {
        word = option.value.toBool() ? SANE_TRUE : SANE_FALSE;
    } else if ((d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) && oneWord) {
        const double wanted = option.value.toDouble();
        // SANE_FIX scales by 65536, so 210.0 becomes 13762560; fitWord then compares it with
        // limits in that same scale.
        word = fitWord(d, d->type == SANE_TYPE_INT ? SANE_Word(std::lround(wanted)) : SANE_FIX(wanted));
    } else if (d->type == SANE_TYPE_STRING && d->size > 0) {
        text = option.value.toString().toUtf8();
        if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list) {
            // Case is ignored in the search, but the backend's own spelling is what gets sent.
            for (const SANE_String_Const *s = d->constraint.string_list; *s; ++s) {
                if (qstricmp(*s, text.constData()) == 0)
                    text = *s;
            }
        }
        // The size includes the closing NUL: with size 8 at most 7 bytes of text stay. The buffer
        // is then filled to the full size, as the backend may read or write that much, and its
        // address is taken only after the resize, which can move it.
        text = text.left(d->size - 1);
        text.resize(d->size, '\0');
        value = text.data();
    } else { // arrays and buttons: nothing a request sets
        if (!option.required)
            return true;
        *errorString = tr("Le scanner n'offre pas l'option %1").arg(option.name);
        return false;
    }
    SANE_Int info = 0;
    const SANE_Status status = sane_control_option(handle, index, SANE_ACTION_SET_VALUE, value, &info);
    if (status != SANE_STATUS_GOOD && option.required) {
        *errorString = tr("Le scanner refuse la valeur %1 de l'option %2 : %3")
                           .arg(option.value.toString(), option.name, statusText(status));
        return false;
    }
    return true;
}

// One sample of a line as an 8-bit value (1-bit samples: set is full).
inline int sample8(const uchar *line, qsizetype index, int depth)
{
    switch (depth) {
    case 8:
        return line[index];
    case 16: {
        // Copied out bytewise because a line may start at an odd address. Adding 32767 before the
        // division rounds to nearest: 32768 gives 128 and 65535 gives 255.
        quint16 v;
        std::memcpy(&v, line + 2 * index, 2); // SANE sends 16-bit samples in the host's order
        return (v * 255 + 32767) / 65535;
    }
    // The first pixel is the highest bit: index 10 is in byte 1, shifted right by 5.
    default:
        return (line[index >> 3] >> (7 - (index & 7))) & 1 ? 255 : 0;
    }
}

// Lays the lines of one frame into image (made at the first frame).
void placeFrame(const SANE_Parameters &p, const QByteArray &data, QImage *image)
{
    // Counted from the bytes received, as the announced line count may be unknown. An incomplete
    // last line is dropped: 1000 bytes at 300 a line make 3 lines.
    const int lines = int(data.size() / p.bytes_per_line);
    if (image->isNull()) {
        if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
            *image = QImage(p.pixels_per_line, lines, QImage::Format_Mono);
            image->setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // SANE's set bit is black
        } else if (p.format == SANE_FRAME_GRAY) {
            *image = QImage(p.pixels_per_line, lines, QImage::Format_Grayscale8);
        } else {
            *image = QImage(p.pixels_per_line, lines, QImage::Format_RGB32);
            image->fill(qRgb(0, 0, 0));
        }
    }
    // A later frame may differ in size from the first, so only the common area is written. An
    // image that could not be allocated has size 0, and the loop does nothing.
    const int width = std::min(image->width(), int(p.pixels_per_line));
    const int height = std::min(image->height(), lines);
    const auto *src = reinterpret_cast<const uchar *>(data.constData());
    for (int y = 0; y < height; ++y) {
        const uchar *in = src + qsizetype(y) * p.bytes_per_line;
        uchar *out = image->scanLine(y);
        switch (p.format) {
        case SANE_FRAME_GRAY:
            // Format_Mono also puts the first pixel in the highest bit, so the row is copied as it
            // is; 10 pixels take 2 bytes.
            if (p.depth == 1)
                std::memcpy(out, in, size_t((width + 7) / 8));
            else
                for (int x = 0; x < width; ++x)
                    out[x] = uchar(sample8(in, x, p.depth));
            break;
        case SANE_FRAME_RGB: {
            auto *px = reinterpret_cast<QRgb *>(out);
            for (int x = 0; x < width; ++x)
                px[x] = qRgb(sample8(in, 3 * x, p.depth), sample8(in, 3 * x + 1, p.depth),
                             sample8(in, 3 * x + 2, p.depth));
            break;
        }
        default: { // one channel of a three-pass scan
            // Replaces one channel and keeps the others from earlier passes: green 0x80 turns
            // 0xff120034 into 0xff128034.
            const int shift = p.format == SANE_FRAME_RED ? 16 : p.format == SANE_FRAME_GREEN ? 8 : 0;
            auto *px = reinterpret_cast<QRgb *>(out);
            for (int x = 0; x < width; ++x)
                px[x] = (px[x] & ~(0xffu << shift)) | (QRgb(sample8(in, x, p.depth)) << shift);
            break;
        }
        }
    }
}

// Must hold before placeFrame runs: it divides by bytes_per_line, and sample8 reads without a
// bounds check. The last test makes a line long enough for its pixels: 100 RGB pixels of 8 bits
// need 2400 bits, so 300 bytes.
bool parametersUsable(const SANE_Parameters &p)
{
    const bool formatKnown = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_RED
        || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
    const int samples = p.format == SANE_FRAME_RGB ? 3 : 1;
    return formatKnown && (p.depth == 1 || p.depth == 8 || p.depth == 16) && p.pixels_per_line > 0
        && p.bytes_per_line > 0 && qint64(p.bytes_per_line) * 8 >= qint64(p.pixels_per_line) * samples * p.depth;
}

class SaneScanner : public Scanner
{
public:
    bool listDevices(QList<ScannerDevice> *devices, QString *errorString) override
    {
        // Declared before the session, so the lock is released only after sane_exit.
        std::lock_guard lock(saneLock);
        SaneSession session;
        return startSession(session, errorString) && readDevices(devices, errorString);
    }

    ScanResult scan(const ScanRequest &request, const Progress &progress, QImage *image, QString *errorString) override
    {
        *image = QImage();
        std::lock_guard lock(saneLock);
        SaneSession session;
        if (!startSession(session, errorString))
            return ScanResult::Failed;
        QString name = request.device;
        // With no device named, the first one SANE lists is used.
        if (name.isEmpty()) {
            QList<ScannerDevice> devices;
            if (!readDevices(&devices, errorString))
                return ScanResult::Failed;
            if (devices.isEmpty()) {
                *errorString = tr("Aucun scanner n'a été trouvé");
                return ScanResult::Failed;
            }
            name = devices.first().name;
        }
        SaneDevice device;
        // Local 8-bit reverses the conversion readDevices made, so a listed name comes back as
        // SANE gave it.
        if (const SANE_Status status = device.open(name.toLocal8Bit()); status != SANE_STATUS_GOOD) {
            *errorString = tr("Impossible d'ouvrir le scanner %1 : %2").arg(name, statusText(status));
            return ScanResult::Failed;
        }
        for (const ScanOption &option : request.options) {
            if (!setOption(device.handle(), option, errorString))
                return ScanResult::Failed;
        }
        const ScanResult result = readPage(device.handle(), progress, image, errorString);
        // Lines already placed by earlier frames are dropped, so a caller gets a whole page or a
        // null image.
        if (result != ScanResult::Done)
            *image = QImage();
        return result;
    }

private:
    // A cancel reported by the backend is no error, so errorString stays untouched.
    static ScanResult failed(SANE_Status status, QString *errorString)
    {
        if (status == SANE_STATUS_CANCELLED)
            return ScanResult::Cancelled;
        *errorString = tr("L'acquisition a échoué : %1").arg(statusText(status));
        return ScanResult::Failed;
    }

    // For each frame: start, ask the parameters, read to the end, place the lines. The parameters
    // are asked for after sane_start because before it they are only estimates.
    static ScanResult readPage(SANE_Handle handle, const Progress &progress, QImage *image, QString *errorString)
    {
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        // Runs on across frames, to match a total that covers the three passes.
        qint64 done = 0;
        for (;;) { // one pass per frame: one for grey or colour, three for a three-pass scanner
            if (const SANE_Status status = sane_start(handle); status != SANE_STATUS_GOOD)
                return failed(status, errorString);
            SANE_Parameters p;
            if (const SANE_Status status = sane_get_parameters(handle, &p); status != SANE_STATUS_GOOD)
                return failed(status, errorString);
            if (!parametersUsable(p)) {
                *errorString = tr("Le scanner envoie des données d'un format inconnu");
                return ScanResult::Failed;
            }
            const bool threePass = p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB;
            // 2550 bytes by 3300 lines give 8415000, three times that for a three-pass scan. -1
            // tells progress that the length is unknown, as with a hand-held or sheet-fed scanner.
            const qint64 total = p.lines >= 0 ? qint64(p.bytes_per_line) * p.lines * (threePass ? 3 : 1) : -1;
            QByteArray data;
            if (p.lines > 0)
                data.reserve(qsizetype(p.bytes_per_line) * p.lines);
            for (;;) {
                SANE_Int length = 0;
                const SANE_Status status
                    = sane_read(handle, reinterpret_cast<SANE_Byte *>(buffer.data()), SANE_Int(buffer.size()), &length);
                // Ends this frame, not necessarily the page; last_frame decides that below.
                if (status == SANE_STATUS_EOF)
                    break;
                if (status != SANE_STATUS_GOOD)
                    return failed(status, errorString);
                data.append(buffer.constData(), length);
                done += length;
                // Tested after each block, so a frame passes the limit by less than one buffer
                // before it is refused.
                if (data.size() > maxScanBytes) {
                    *errorString = tr("L'image du scanner est trop grande");
                    return ScanResult::Failed;
                }
                // Returning false from progress stops the scan; the SaneDevice destructor then
                // cancels it in the backend. An empty callback is skipped.
                if (progress && !progress(done, total))
                    return ScanResult::Cancelled;
            }
            // Caught before placeFrame, since zero lines would give a null image and be reported
            // as lack of memory.
            if (data.size() < p.bytes_per_line) {
                *errorString = tr("Le scanner n'a envoyé aucune ligne");
                return ScanResult::Failed;
            }
            placeFrame(p, data, image);
            if (image->isNull()) { // too large for the memory left
                *errorString = tr("Mémoire insuffisante pour l'image du scanner");
                return ScanResult::Failed;
            }
            // Otherwise the next sane_start moves on to the next frame of the same page.
            if (p.last_frame)
                return ScanResult::Done;
        }
    }
};

} // namespace

std::unique_ptr<Scanner> createSystemScanner()
{
    return std::make_unique<SaneScanner>();
}

} // namespace Platform
