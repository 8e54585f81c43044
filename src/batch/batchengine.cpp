/*
 * Converts a list of image files by one set of settings and returns a report with one result for
 * each file, in the order of the list. run first goes through the list alone to skip entries,
 * number them and settle their targets; then convertOne loads, filters, resizes, changes depth and
 * writes each remaining file, on a thread pool when more than one thread is set. Workers hand over
 * their results under a mutex, and the calling thread waits for them in list order to report
 * progress. Cancelling is an atomic flag read between the steps.
 */
#include "batch/batchengine.h"

#include "batch/tgawriter.h"

#include "imaging/kovexgraphic.h"
#include "imaging/picture.h"
#include "picturetools/bitmap.h"
#include "picturetools/geometry.h"
#include "picturetools/imagedialogs.h"
#include "picturetools/recipe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <cmath>
#include <vector>

namespace Batch
{

// The French text is both the source string and the key of its translation; QT_TRANSLATE_NOOP only
// marks it for the translation tools. Without a translation the French text itself is returned.
QString messageText(Message key)
{
    const char *text = "";
    // There is no default case, so a compiler can warn about a new Message value that has no text
    // here.
    switch (key) {
    case Message::SelectImages:
        text = QT_TRANSLATE_NOOP("Batch", "Sélectionnez les images à traiter");
        break;
    case Message::ConversionType:
        text = QT_TRANSLATE_NOOP("Batch", "Choisissez un format de conversion");
        break;
    case Message::ResolutionType:
        text = QT_TRANSLATE_NOOP("Batch", "Choisissez la résolution d'image qui sera appliquée à toutes les images");
        break;
    case Message::SizeChanges:
        text = QT_TRANSLATE_NOOP(
            "Batch", "Réechantilloner les images. Saisissez les dimensions applicables à toutes les images");
        break;
    case Message::TargetDirectory:
        text = QT_TRANSLATE_NOOP(
            "Batch", "Choisissez un répertoire de destination dans lequel seront stockées les images converties");
        break;
    case Message::SelectFilter:
        text = QT_TRANSLATE_NOOP("Batch", "Choisissez un filtre");
        break;
    case Message::NoFileSelected:
        text = QT_TRANSLATE_NOOP("Batch", "Aucun fichier sélectionné");
        break;
    case Message::NoTargetDirectory:
        text = QT_TRANSLATE_NOOP("Batch", "Aucun répertoire de destination n'a été défini");
        break;
    case Message::NoAction:
        text = QT_TRANSLATE_NOOP("Batch", "Vous n'avez pas défini d'actions");
        break;
    case Message::Caution:
        text = QT_TRANSLATE_NOOP("Batch", "Attention");
        break;
    case Message::SameSourceAndTarget:
        text = QT_TRANSLATE_NOOP("Batch", "Le répertoire source et destination des images à traiter sont identiques");
        break;
    case Message::FilesWillBeReplaced:
        text = QT_TRANSLATE_NOOP("Batch", "Les images existantes seront remplacées sans autre avertissement");
        break;
    case Message::Continue:
        text = QT_TRANSLATE_NOOP("Batch", "Continuer quand même");
        break;
    case Message::ProcessingImage:
        text = QT_TRANSLATE_NOOP("Batch", "Traitement image");
        break;
    case Message::Of:
        text = QT_TRANSLATE_NOOP("Batch", "sur");
        break;
    case Message::CannotReadFile:
        text = QT_TRANSLATE_NOOP("Batch", "Impossible de lire le fichier");
        break;
    case Message::FilterProcessing:
        text = QT_TRANSLATE_NOOP("Batch", "Filtrage en cours");
        break;
    case Message::ErrorFiltering:
        text = QT_TRANSLATE_NOOP("Batch", "Erreur lors du filtrage");
        break;
    case Message::ResampleProcessing:
        text = QT_TRANSLATE_NOOP("Batch", "Echantillonnage en cours");
        break;
    case Message::ErrorDuringResampling:
        text = QT_TRANSLATE_NOOP("Batch", "Erreur lors du réechantillonage");
        break;
    case Message::ResolutionProcessing:
        text = QT_TRANSLATE_NOOP("Batch", "Résolution image en cours");
        break;
    case Message::ErrorDuringResolutionChange:
        text = QT_TRANSLATE_NOOP("Batch", "Erreur lors du changement de la résolution couleurs");
        break;
    case Message::SizeProcessing:
        text = QT_TRANSLATE_NOOP("Batch", "Changement format en cours");
        break;
    case Message::WritingFile:
        text = QT_TRANSLATE_NOOP("Batch", "Ecriture image en cours");
        break;
    case Message::CannotWriteFile:
        text = QT_TRANSLATE_NOOP("Batch", "Impossible d'écrire le fichier");
        break;
    case Message::EndConversion:
        text = QT_TRANSLATE_NOOP("Batch", "Conversion terminée");
        break;
    case Message::ErrorBatchProcess:
        text = QT_TRANSLATE_NOOP("Batch", "Erreurs dans procédure Batch");
        break;
    case Message::ErrorsDuringBatchProcess:
        text = QT_TRANSLATE_NOOP("Batch", "Liste des erreurs lors de la procedure de traitement par lots");
        break;
    case Message::CancelConversion:
        text = QT_TRANSLATE_NOOP("Batch", "Annuler la conversion");
        break;
    }
    // The context must be the same "Batch" as in the markers above, or the lookup finds nothing.
    // It runs at each call and so follows the current language.
    return QCoreApplication::translate("Batch", text);
}

// Built once, at the first call, and kept until the program ends, so the reference stays valid.
// The extensions carry their dot because targetFor joins the target extension to the base name
// with nothing between.
const QList<TargetFormat> &targetFormats()
{
    static const QList<TargetFormat> formats = {
        {QStringLiteral("BMP - Bitmap*.bmp"), QStringLiteral(".bmp")},
        {QStringLiteral("DIB - Bitmap*.dib"), QStringLiteral(".dib")},
        {QStringLiteral("GIF - GIF"), QStringLiteral(".gif")},
        {QStringLiteral("JPG - JPEG (JFIF compliant)*.jpg"), QStringLiteral(".jpg")},
        {QStringLiteral("JIF - JPEG (JFIF compliant)*.jif"), QStringLiteral(".jif")},
        {QStringLiteral("JPEG - JPEG (JFIF compliant)*.jpeg"), QStringLiteral(".jpeg")},
        {QStringLiteral("PBM - Portable Bitmap*.pbm"), QStringLiteral(".pbm")},
        {QStringLiteral("PGM - Portable Graymap*.pgm"), QStringLiteral(".pgm")},
        {QStringLiteral("PNG - Portable Network Graphics*.png"), QStringLiteral(".png")},
        {QStringLiteral("PPM - Portable Pixelmap*.ppm"), QStringLiteral(".ppm")},
        {QStringLiteral("TGA True Targa Vision"), QStringLiteral(".tga")},
        {QStringLiteral("TIF Tagged Image FIle Format"), QStringLiteral(".tif")},
        {QStringLiteral("WEBP - WebP*.webp"), QStringLiteral(".webp")},
        {QStringLiteral("AVIF - AV1 Image File Format*.avif"), QStringLiteral(".avif")},
    };
    return formats;
}

// The order counts: Settings::sizeItem is an index into this list, so 2 means 640 x 480, and
// convertOne takes an index of 5 or more as the free width and height.
const QList<QSize> &presetSizes()
{
    static const QList<QSize> sizes = {{320, 200}, {640, 350}, {640, 480}, {800, 600}, {1024, 768}};
    return sizes;
}

// A negative sizeItem means no resizing. The recipe is tested by its number of lines, so one made
// of blank lines still counts as an action.
bool Settings::noAction() const
{
    return targetExtension.isEmpty() && !depth && sizeItem < 0 && recipe.isEmpty();
}

// Skipped and abandoned files give no line, and the detail text is left out. A line reads,
// untranslated, "a.jpg >> Impossible de lire le fichier".
QStringList Report::errorLines() const
{
    QStringList lines;
    for (const FileResult &result : results) {
        if (result.status == FileResult::Status::Failed)
            lines.append(QFileInfo(result.source).fileName() + QStringLiteral(" >> ") + messageText(result.error));
    }
    return lines;
}

// The title and a blank line are there even when no file failed; test failed() to know whether
// there is anything to show.
QStringList Report::reportLines() const
{
    QStringList lines{messageText(Message::ErrorsDuringBatchProcess), QString()};
    lines.append(errorLines());
    return lines;
}

int Report::converted() const
{
    return int(std::count_if(results.cbegin(), results.cend(),
                             [](const FileResult &r) { return r.status == FileResult::Status::Converted; }));
}

// Includes the entries that run refuses because an earlier one claimed their target, though their
// pictures were not read.
int Report::failed() const
{
    return int(std::count_if(results.cbegin(), results.cend(),
                             [](const FileResult &r) { return r.status == FileResult::Status::Failed; }));
}

namespace
{

// The canonical path resolves links and "..", so two spellings of one folder compare equal. It is
// empty for a folder that does not exist yet; the cleaned absolute path then stands in.
QString canonicalFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// A null pointer means that the caller offers no way to cancel.
bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load();
}

// The recipe on the picture. A line whose values do not read stops the
// filtering silently, the earlier lines applied; a filter that fails is an
// error of the file.
bool applyRecipe(PictureTools::Bitmap &picture, const QStringList &recipe)
{
    // The steps change the picture in place, so after a failure it holds the work of the earlier
    // lines; convertOne then gives the file up without writing it.
    for (const QString &line : recipe) {
        if (line.trimmed().isEmpty())
            continue;
        PictureTools::Recipe::Step step;
        const auto status = PictureTools::Recipe::parseLine(line, &step);
        if (status == PictureTools::Recipe::LineStatus::PassedOver)
            continue;
        if (status == PictureTools::Recipe::LineStatus::Unreadable)
            return true;
        // An empty picture counts as a failure even when the step reports Done, so no later step
        // runs on it.
        if (PictureTools::Recipe::applyStep(picture, step) != PictureTools::FilterResult::Done || picture.isEmpty())
            return false;
    }
    return true;
}

// Blank text, text that is not a whole number and a number too large for int all give false; the
// count is then set to 0.
bool readCount(const QString &text, int *count)
{
    bool ok = false;
    *count = text.trimmed().toInt(&ok);
    return ok;
}

// Returns false before touching the picture when the depth is not 1, 4, 8 or 24 bits or the colour
// count cannot be used.
bool changeDepth(PictureTools::Bitmap &picture, const DepthChoice &choice)
{
    PictureTools::ImageDialogs::ColorResolution resolution;
    resolution.bitsPerPixel = choice.bitsPerPixel;
    resolution.dithering = choice.dithering;
    resolution.rgbWeighting = choice.rgbWeighting;
    resolution.palette = choice.palette;
    resolution.optimized = choice.optimized;
    switch (choice.bitsPerPixel) {
    case 1:
        resolution.colours = 2;
        // Without optimisation, one bit means black and white, whatever palette was chosen.
        if (!choice.optimized)
            resolution.palette = PictureTools::NamedPalette::pBlackWhite;
        break;
    case 4:
        // The count matters here only for an optimised palette; for a named one it is not read, so
        // bad text does no harm. Four bits index at most 16 colours: "16" is accepted, "17" gives
        // false.
        if (choice.optimized
            && (!readCount(choice.coloursText, &resolution.colours) || resolution.colours < 2
                || resolution.colours > 16))
            return false;
        break;
    case 8:
        // The count is read whenever 8 bits is chosen, named palette or not.
        if (!readCount(choice.coloursText, &resolution.colours) || resolution.colours < 2 || resolution.colours > 256)
            return false;
        resolution.withSystemColours = choice.withSystemColours;
        break;
    case 24:
        break;
    default:
        return false;
    }
    return PictureTools::ImageDialogs::changeColorResolution(picture, resolution);
}

} // namespace

// True when a file lies directly in the target folder; a file in a subfolder of it does not count.
// Finding a canonical path asks the file system, so each source folder is looked up once: 500
// files from one folder cost one lookup.
bool targetHoldsSources(const QString &targetFolder, const QStringList &files)
{
    if (targetFolder.trimmed().isEmpty())
        return false;
    const QString target = canonicalFolder(targetFolder);
    QSet<QString> seen;
    for (const QString &file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (seen.contains(folder))
            continue;
        seen.insert(folder);
        if (canonicalFolder(folder) == target)
            return true;
    }
    return false;
}

// For 3 and 12 the untranslated text is "Traitement image : 3 sur 12", followed by five spaces.
QString progressPrefix(int count, int entries)
{
    return messageText(Message::ProcessingImage) + QStringLiteral(" : ") + QString::number(count) + u' '
        + messageText(Message::Of) + u' ' + QString::number(entries) + QStringLiteral("     ");
}

Engine::Engine(Settings settings) : m_settings(std::move(settings))
{
    // convertOne calls the writer from the worker threads, possibly several at once, so it must
    // not change shared state without a lock.
    m_writer = [](const Imaging::Picture &picture, const QString &fileName, QString *error) {
        // The imaging layer has no TGA writer of its own.
        if (fileName.endsWith(QLatin1String(".tga"), Qt::CaseInsensitive))
            return writeTga(picture, fileName, error);
        return KovexGraphic::SaveGraphicToFile(picture, fileName, error);
    };
}

// The last dot splits the name: "photo.old.jpg" with ".png" becomes "photo.old.png". A dot in
// first place does not start an extension, so ".hidden" becomes ".hidden.png". With no target
// extension the name stays as it is.
QString Engine::targetFor(const QString &source) const
{
    const QFileInfo info(source);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension
        = m_settings.targetExtension.isEmpty() ? (dot > 0 ? name.mid(dot) : QString()) : m_settings.targetExtension;
    QString folder = m_settings.targetFolder;
    // Stops at one character, so that the root folder "/" is not reduced to nothing.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(QDir::separator())))
        folder.chop(1);
    return QDir(folder).filePath(base + extension);
}

// Changes nothing but its own variables and the target file, which lets run call it from several
// threads. The depth is changed after filtering and resizing, so the reduced palette is made for
// the final picture.
FileResult Engine::convertOne(const QString &source, const QString &target, const std::atomic<bool> *cancel) const
{
    FileResult result;
    result.source = source;
    result.target = target;
    result.status = FileResult::Status::Failed;
    // Sets the error in the shared result and returns a copy; what was already recorded, such as
    // sourceSize, stays in it.
    auto fail = [&](Message key, const QString &detail = QString()) {
        result.status = FileResult::Status::Failed;
        result.error = key;
        result.detail = detail;
        return result;
    };

    Imaging::Picture loaded;
    if (!loaded.load(source))
        return fail(Message::CannotReadFile, loaded.errorString());
    PictureTools::Bitmap picture = PictureTools::Bitmap::fromPicture(loaded);
    // Drops the loaded picture once the Bitmap is made, so it is not held through the later steps.
    loaded = Imaging::Picture();
    result.sourceSize = QSize(picture.width(), picture.height());
    if (cancelled(cancel)) {
        result.status = FileResult::Status::Abandoned;
        return result;
    }

    if (!m_settings.recipe.isEmpty() && !applyRecipe(picture, m_settings.recipe))
        return fail(Message::ErrorFiltering);

    if (m_settings.sizeItem >= 0) {
        QSize size;
        if (m_settings.sizeItem < presetSizes().size()) {
            size = presetSizes().at(m_settings.sizeItem);
        } else {
            int width = m_settings.width;
            int height = m_settings.height;
            // The ratio comes from the picture after the recipe, which may have changed its shape,
            // and not from sourceSize. The height test prevents a division by zero.
            if (m_settings.keepRatio && picture.height() > 0) {
                const double ratio = double(picture.width()) / double(picture.height());
                if (m_settings.ratioFromHeight) {
                    // A 4000 x 3000 picture with height 600 gets width 800.
                    width = int(std::nearbyint(height * ratio));
                } else {
                    height = int(std::nearbyint(width / ratio));
                    // The width is worked out again from the rounded height, so it can differ from
                    // the one asked for: at ratio 2.5, width 99 gives height 39.6, rounded to 40,
                    // and then width 100.
                    width = int(std::nearbyint(height * ratio));
                }
            }
            result.widthField = width;
            result.heightField = height;
            size = QSize(width, height);
        }
        // A very flat picture can end here: 3000 x 10 at width 100 gives height 0.33, rounded to
        // 0.
        if (size.width() < 1 || size.height() < 1)
            return fail(Message::ErrorDuringResampling);
        PictureTools::Bitmap resampled = PictureTools::resample(picture, size, PictureTools::StretchQuality::Precise);
        if (resampled.isEmpty() || resampled.image.size() != size)
            return fail(Message::ErrorDuringResampling);
        picture = std::move(resampled);
    }

    // The last look at the flag: from here on the file is finished and written even if a cancel
    // comes, so cancelling does not interrupt a write.
    if (cancelled(cancel)) {
        result.status = FileResult::Status::Abandoned;
        return result;
    }

    // No depth chosen while the depth is to change gives 24 bits.
    if (m_settings.depth && !changeDepth(picture, *m_settings.depth))
        return fail(Message::ErrorDuringResolutionChange);

    QString error;
    if (!m_writer(picture.toPicture(), target, &error))
        return fail(Message::CannotWriteFile, error);
    result.status = FileResult::Status::Converted;
    return result;
}

// Blocks until each entry has its final status. The results are sized beforehand, so a worker
// fills the place of its own index and the order does not depend on which file ends first.
Report Engine::run(const QStringList &files, const std::atomic<bool> *cancel) const
{
    const int entries = int(files.size());
    Report report;
    report.results.resize(entries);

    // What can be known before any picture is read: the entries to skip, the
    // count each processed entry shows, and the targets that an earlier entry
    // of this run claims (two sources of one name, or a.jpg and a.bmp both
    // written as a.png): only the first of them is converted.
    std::vector<bool> work(entries, false);
    QHash<QString, int> claimed;
    int count = 0;
    for (int i = 0; i < entries; ++i) {
        FileResult &result = report.results[i];
        result.source = files.at(i);
        const QFileInfo info(files.at(i));
        // A missing file, a folder or an empty file gets no number: in a list of three whose
        // second is missing, the others show 1 and 2.
        if (!info.isFile() || info.size() <= 0) {
            result.status = FileResult::Status::Skipped;
            continue;
        }
        result.count = ++count;
        result.target = targetFor(files.at(i));
        // Made absolute and cleaned, so that "out/a.png" and "out/./a.png" count as one target.
        const QString key = QDir::cleanPath(QFileInfo(result.target).absoluteFilePath());
        if (claimed.contains(key)) {
            result.status = FileResult::Status::Failed;
            result.error = Message::CannotWriteFile;
            result.detail = QStringLiteral("already written in this run from %1").arg(files.at(claimed.value(key)));
            continue;
        }
        claimed.insert(key, i);
        work[i] = true;
    }

    QMutex mutex;
    QWaitCondition ready;
    // vector<bool> packs its flags into shared words, so even different entries must be written
    // and read under the mutex once the workers run.
    std::vector<bool> done(entries, false);
    std::atomic<bool> stop{false};
    // Zero or a negative m_threads means one thread for each processor core, and at least one.
    const int threads = m_threads > 0 ? m_threads : std::max(1, QThread::idealThreadCount());
    // Holds references to run's local variables, so no task may outlive this call.
    auto process = [&](int i) {
        FileResult result = report.results[i];
        if (cancelled(cancel) || stop.load()) {
            result.status = FileResult::Status::Abandoned;
        } else {
            // convertOne starts from a new FileResult that knows nothing of the count, so the
            // count is carried across.
            const int keepCount = result.count;
            result = convertOne(files.at(i), result.target, cancel);
            result.count = keepCount;
        }
        // The result and its flag change under one lock, so the waiting thread that sees the flag
        // also sees the complete result.
        QMutexLocker lock(&mutex);
        report.results[i] = result;
        done[i] = true;
        ready.wakeAll();
    };

    // A pool of its own, so waitForDone waits for these tasks alone. It is declared after the
    // mutex, the condition and the flags, and its destructor waits for the tasks, so they are
    // destroyed only after the last one ends.
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    if (threads > 1) {
        for (int i = 0; i < entries; ++i) {
            if (work[i])
                pool.start([&process, i] { process(i); });
        }
    }
    // Goes through the list in order, so if entry 2 ends before entry 0, its progress call still
    // waits its turn. With one thread the work itself is done here, in the calling thread.
    for (int i = 0; i < entries; ++i) {
        if (work[i]) {
            if (threads > 1) {
                QMutexLocker lock(&mutex);
                // The wake-up may come from another entry or from nothing at all, so the flag is
                // tested again each time.
                while (!done[i])
                    ready.wait(&mutex);
            } else {
                process(i);
            }
        }
        // Runs in the thread that called run, with the mutex released, and also for entries that
        // were skipped or refused. The index passed starts at 0 and counts them too.
        if (m_progress)
            m_progress(report.results.at(i), i, entries);
    }
    // All results are in by now, but a task may still be leaving its last lines, which use the
    // local variables.
    pool.waitForDone();
    // Also true when the flag was raised after the last file had been converted.
    report.cancelled = cancelled(cancel);
    return report;
}

} // namespace Batch
