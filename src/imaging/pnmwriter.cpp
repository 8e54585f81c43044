/*
 * Turns a picture into the bytes of a PBM, PGM or PPM file: a short text header, then the samples
 * row by row, packed or as decimal text. encodePnm() brings the source to one of two pixel
 * layouts, picks the header from kind and the binary option, then sends each pixel either to a row
 * buffer appended when the row is done or to AsciiLines, which writes straight into the same
 * output. The caller's array is assigned only at the end, so a failure leaves it untouched.
 */
#include "imaging/imaging_p.h"
#include "imaging/optionwriters.h"

namespace Imaging
{

namespace
{

// The weights add up to 1000 and the 500 rounds to nearest, so the result stays within 0 to 255:
// white gives 255500 / 1000 = 255, pure red 76745 / 1000 = 76.
int luminance(QRgb c)
{
    return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000;
}

// ASCII samples separated by blanks (bits too: some readers want them), no line longer than 70 characters.
class AsciiLines
{
public:
    explicit AsciiLines(QByteArray *out) : m_out(out) { }
    void add(int value)
    {
        const QByteArray text = QByteArray::number(value);
        bool gap = m_column > 0;
        // The separating blank counts too: at column 66 "255" ends exactly at 70 and fits, at
        // column 67 it starts a new line, without a blank.
        if (m_column + (gap ? 1 : 0) + int(text.size()) > 70) {
            m_out->append('\n');
            m_column = 0;
            gap = false;
        }
        if (gap) {
            m_out->append(' ');
            ++m_column;
        }
        m_out->append(text);
        m_column += int(text.size());
    }
    void endRow()
    {
        if (m_column > 0)
            m_out->append('\n');
        m_column = 0;
    }

private:
    QByteArray *m_out;
    int m_column = 0;
};

} // namespace

bool encodePnm(const QImage &source, const QByteArray &kind, const ReadWriteOptions &options, QByteArray *encoded,
               QString *errorString)
{
    if (source.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "l'image est vide");
        return false;
    }
    // The pixel loop reads only palette indexes or whole QRgb words, so every other format is
    // converted first.
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_Indexed8
        ? source
        : source.convertToFormat(QImage::Format_RGB32);
    const bool binary = options.pnmBinary;
    const int w = image.width(), h = image.height();
    const bool bilevel = kind == "pbm", grey = kind == "pgm";
    const char magic = bilevel ? (binary ? '4' : '1') : grey ? (binary ? '5' : '2') : (binary ? '6' : '3');
    QByteArray out;
    // Widened before multiplying, so that a large picture does not overflow int. As text a pixel
    // takes at most three samples of three digits and a separator, hence 12.
    out.reserve(binary ? qsizetype(w) * h * 3 + 32 : qsizetype(w) * h * 12 + 32);
    out += 'P';
    out += magic;
    out += '\n' + QByteArray::number(w) + ' ' + QByteArray::number(h) + '\n';
    if (!bilevel)
        out += "255\n";
    AsciiLines ascii(&out);
    const QList<QRgb> palette = image.colorTable();
    const bool indexed = image.format() == QImage::Format_Indexed8;
    // Rounded up to whole bytes: a row of 10 bits takes 2.
    std::vector<uchar> packed(size_t((w + 7) / 8));
    std::vector<char> binaryRow(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        const uchar *line = image.constScanLine(y);
        // Bits are only ever ORed in, so those of the previous row must go first.
        std::fill(packed.begin(), packed.end(), 0);
        for (int x = 0; x < w; ++x) {
            // An index beyond the palette gives black instead of reading past its end.
            const QRgb c = indexed ? palette.value(line[x], qRgb(0, 0, 0)) : reinterpret_cast<const QRgb *>(line)[x];
            if (bilevel) {
                const int black = luminance(c) < 128 ? 1 : 0; // in PBM, 1 is black
                // The leftmost pixel is the highest bit: x = 10 sets bit 5 of byte 1.
                if (binary)
                    packed[size_t(x / 8)] |= uchar(black << (7 - x % 8));
                else
                    ascii.add(black);
            } else if (grey) {
                if (binary)
                    binaryRow[size_t(x)] = char(luminance(c));
                else
                    ascii.add(luminance(c));
            } else if (binary) {
                binaryRow[size_t(x) * 3] = char(qRed(c));
                binaryRow[size_t(x) * 3 + 1] = char(qGreen(c));
                binaryRow[size_t(x) * 3 + 2] = char(qBlue(c));
            } else {
                ascii.add(qRed(c));
                ascii.add(qGreen(c));
                ascii.add(qBlue(c));
            }
        }
        if (bilevel && binary)
            out.append(reinterpret_cast<const char *>(packed.data()), qsizetype(packed.size()));
        else if (binary)
            out.append(binaryRow.data(), grey ? qsizetype(w) : qsizetype(w) * 3);
        if (!binary)
            ascii.endRow();
    }
    *encoded = out;
    return true;
}

} // namespace Imaging
