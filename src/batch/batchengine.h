#pragma once

#include "picturetools/palettes.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace Imaging
{
class Picture;
}

/**
 * The batch conversion without a window: one recipe (filters, a new size,
 * a new colour depth, a new file format, each optional) applied to every
 * file of a list, each result written into one target folder under the
 * source's name with the chosen format's extension. The batch window and
 * vistello-cli both run it.
 */
namespace Batch
{

/** The texts of the batch conversion, by their keys. */
enum class Message {
    SelectImages,
    ConversionType,
    ResolutionType,
    SizeChanges,
    TargetDirectory,
    SelectFilter,
    NoFileSelected,
    NoTargetDirectory,
    NoAction,
    Caution,
    SameSourceAndTarget,
    FilesWillBeReplaced,
    Continue,
    ProcessingImage,
    Of,
    CannotReadFile,
    FilterProcessing,
    ErrorFiltering,
    ResampleProcessing,
    ErrorDuringResampling,
    ResolutionProcessing,
    ErrorDuringResolutionChange,
    SizeProcessing,
    WritingFile,
    CannotWriteFile,
    EndConversion,
    ErrorBatchProcess,
    ErrorsDuringBatchProcess,
    CancelConversion,
};

/** The message's text in the current language. */
QString messageText(Message key);

/** A target format: the caption of the format list and the extension written. */
struct TargetFormat {
    QString caption;
    QString extension;
};
/** The target formats in the order the format page lists them: the twelve of old, then WebP and AVIF. */
const QList<TargetFormat> &targetFormats();

/** The preset sizes of the size page (items 0 to 4; item 5 is the free size). */
const QList<QSize> &presetSizes();
inline constexpr int freeSizeItem = 5;

/** The colour-depth choice: the depth and, for paletted depths, the palette. */
struct DepthChoice {
    /** 1, 4, 8 or 24. */
    int bitsPerPixel = 24;
    /** An optimised palette computed from each picture rather than the named one. */
    bool optimized = false;
    PictureTools::NamedPalette palette = PictureTools::NamedPalette::pSys16;
    /** The colour count as typed: read at 4 bits when optimised and always at 8 bits. */
    QString coloursText;
    /** 8 bits, optimised: the 16 system colours are among the entries. */
    bool withSystemColours = true;
    bool dithering = true;
    bool rgbWeighting = true;
};

/** Everything a run does to each file. */
struct Settings {
    QString targetFolder;
    /** The extension written (".png"), or empty to keep the source's own, spelled as in its name. */
    QString targetExtension;
    /** Filter recipe lines, applied in order. */
    QStringList recipe;
    /** -1: no resampling; 0 to 4 a preset size; 5 the free size below. */
    int sizeItem = -1;
    int width = 320;
    int height = 240;
    /** Free size: the height follows the picture's proportions from the width. */
    bool keepRatio = true;
    /** Free size with proportions kept: the width follows from the height instead. */
    bool ratioFromHeight = false;
    /** No value: the colour depth is left as it is. */
    std::optional<DepthChoice> depth;

    /** True when the run would change nothing: no format, depth or size change and no recipe. */
    bool noAction() const;
};

/** What became of one entry of the list. */
struct FileResult {
    enum class Status {
        /** Missing or empty: neither counted nor reported. */
        Skipped,
        Converted,
        Failed,
        /** Not processed: the run was cancelled first. */
        Abandoned,
    };
    QString source;
    QString target;
    Status status = Status::Abandoned;
    /** The failure, for Failed. */
    Message error = Message::CannotReadFile;
    /** The reason from the reader or writer, when there is one. */
    QString detail;
    /** Counting only processed entries: 1 for the first file converted or failed. */
    int count = 0;
    /** The picture's width and height when it was read. */
    QSize sourceSize;
    /** The size fields after this file with the proportions kept (free size). */
    int widthField = 0;
    int heightField = 0;
};

/** The end of a run: every entry's result in list order. */
struct Report {
    QList<FileResult> results;
    bool cancelled = false;
    /** One line per failed file: "name >> message", in list order. */
    QStringList errorLines() const;
    /** The report window's text: the heading, an empty line, the error lines. */
    QStringList reportLines() const;
    int converted() const;
    int failed() const;
};

/** Progress of a run: called on the caller's thread once per entry, in list order. */
using ProgressFunction = std::function<void(const FileResult &result, int entryIndex, int entries)>;
/** Writes a picture to a file, false and a reason on failure (tests inject failures here). */
using WriteFunction = std::function<bool(const Imaging::Picture &picture, const QString &fileName, QString *error)>;

/**
 * True when a source of files lies in the target folder, so that results
 * may replace files: every entry's folder is compared with the target,
 * both canonical (trailing separators, "." and ".." and links resolved).
 */
bool targetHoldsSources(const QString &targetFolder, const QStringList &files);

/** The "Traitement image : 3 sur 5     " prefix of the progress texts. */
QString progressPrefix(int count, int entries);

/**
 * The run engine. Pictures are processed in parallel on a pool of threads
 * (each one loaded, filtered, resampled, brought to its depth and written
 * under a temporary name renamed on success), while results and progress
 * come back in list order; one thread writes the same files as many.
 */
class Engine
{
public:
    explicit Engine(Settings settings);

    /** Threads working on files at once; 0 (the default) is the machine's cores. */
    void setThreads(int threads) { m_threads = threads; }
    void setWriter(WriteFunction writer) { m_writer = std::move(writer); }
    void setProgress(ProgressFunction progress) { m_progress = std::move(progress); }

    /**
     * Converts files. cancel is tested before each file is read, after it
     * was read and before its colour depth is changed: a file that passed
     * the last test is still written, one that had not is abandoned.
     */
    Report run(const QStringList &files, const std::atomic<bool> *cancel = nullptr) const;

    /** One file through the steps (exposed for tests): a result with Converted or Failed. */
    FileResult convertOne(const QString &source, const QString &target, const std::atomic<bool> *cancel) const;

    /** The target path of a source: the target folder, the source's base name, the extension. */
    QString targetFor(const QString &source) const;

private:
    Settings m_settings;
    int m_threads = 0;
    WriteFunction m_writer;
    ProgressFunction m_progress;
};

} // namespace Batch
