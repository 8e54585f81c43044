// Screenshots of the search dialog for docs/, one per page, in French and in
// English when the window's translation is given:
//
//   search_docshots DIR [ENGLISH.qm]

#include "search/widgets/pictavosearchform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTranslator>

#include <cstdio>

namespace
{

// Files are numbered from 1 while pages count from 0: page 0 with the suffix "-en" becomes
// search-dialog-1-en.png. A failed write is reported and the remaining pages are still taken.
void shoot(Search::TPictavoSearchForm &form, const QString &dir, const QString &suffix)
{
    form.show();
    for (int page = 0; page < form.PageControl->count(); ++page) {
        form.PageControl->setCurrentIndex(page);
        // Lets the pending layout and paint events of the new page run before it is grabbed.
        QApplication::processEvents();
        const QString file = QDir(dir).filePath(QStringLiteral("search-dialog-%1%2.png").arg(page + 1).arg(suffix));
        if (!form.grab().save(file))
            std::fprintf(stderr, "search_docshots: cannot write %s\n", qPrintable(file));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: search_docshots DIR [ENGLISH.qm]\n");
        return 2;
    }
    Search::SearchDialogHooks hooks;
    // Fixed roots replace the query for mounted volumes, so the dialog does not depend on the
    // disks of the machine.
    hooks.availableRoots = [] { return QStringList{QStringLiteral("/"), QStringLiteral("/media/cdrom/")}; };
    const auto fill = [](Search::TPictavoSearchForm &form) {
        Search::SearchFormValues values;
        values.fileName = QStringLiteral("sun");
        values.fileMask = QStringLiteral("*.jpg;*.png");
        values.categories = QStringLiteral("Mer;Montagne");
        values.keywords = QStringLiteral("soleil");
        values.useFileSize = true;
        values.maxSizeKo = 8000;
        values.useDate = true;
        values.minDate = QDate(2019, 7, 1);
        values.maxDate = QDate(2019, 8, 31);
        // The catalogue scope makes the group with the paths visible on the first page.
        values.scope = Search::SearchScope::Catalogue;
        values.searchPaths = {QStringLiteral("/"), QStringLiteral("/media/cdrom/")};
        form.setValues(values);
        form.resize(560, 340);
    };
    {
        Search::TPictavoSearchForm form(hooks);
        fill(form);
        shoot(form, arguments.at(1), QString());
    }
    if (arguments.size() > 2) {
        QTranslator english;
        // By now the French pictures are written; a translation that fails to load ends the run
        // with 1 and leaves them in place.
        if (!english.load(arguments.at(2)))
            return 1;
        // Installed before the form is built, so its constructor already looks up the English
        // texts.
        QApplication::installTranslator(&english);
        Search::TPictavoSearchForm form(hooks);
        fill(form);
        shoot(form, arguments.at(1), QStringLiteral("-en"));
    }
    return 0;
}
