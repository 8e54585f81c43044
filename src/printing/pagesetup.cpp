/*
 * Moves page settings between the page printer, the print options and the text fields of a dialog.
 * Run() restores a printer of its own from the settings file, hands the values from Read() to the
 * dialog, passes accepted ones to Write() and saves the printer again. The options belong to the
 * caller, so changes to them outlive the call, while the printer's survive only through the
 * settings file.
 */
#include "printing/pagesetup.h"

#include <QSettings>

#include <memory>

namespace PageSetUp
{

PageSetUpValues Read(const PagePrinter &printer, const TPrintOptions &options, const QString &storageFileName,
                     const QLocale &locale)
{
    PageSetUpValues values;
    values.title = options.PageTitle.isEmpty() ? storageFileName : options.PageTitle;
    values.titleFont = printer.HeaderFont();
    // Fifteen significant digits show 25.4 as 25.4, without the tail of its binary form. Write()
    // has to parse with the same locale.
    const auto number = [&locale](double value) { return locale.toString(value, 'g', 15); };
    values.marginLeft = number(printer.MarginLeft());
    values.marginTop = number(printer.MarginTop());
    values.marginRight = number(printer.MarginRight());
    values.marginBottom = number(printer.MarginBottom());
    values.unit = printer.MeasureUnit();
    values.orientation = printer.Orientation();
    values.paper = printer.PageSize();
    values.printIndex = options.PrintIndex;
    values.maxColumns = options.PrintMaxColumns;
    return values;
}

bool Write(const PageSetUpValues &values, PagePrinter &printer, TPrintOptions &options, const QLocale &locale)
{
    options.PageTitle = values.title;
    printer.SetHeaderFont(values.titleFont);
    const struct {
        const QString &text;
        void (PagePrinter::*set)(double);
    } margins[] = {
        {values.marginLeft, &PagePrinter::SetMarginLeft},
        {values.marginTop, &PagePrinter::SetMarginTop},
        {values.marginRight, &PagePrinter::SetMarginRight},
        {values.marginBottom, &PagePrinter::SetMarginBottom},
    };
    for (const auto &margin : margins) {
        bool ok = false;
        const double value = locale.toDouble(margin.text.trimmed(), &ok);
        if (!ok)
            return false;
        (printer.*margin.set)(value);
    }
    // The margins set above still count in the old unit: a typed 1, with inches before and
    // millimetres now chosen, becomes 25.4 here.
    printer.SetMeasureUnit(values.unit);
    printer.SetOrientation(values.orientation);
    printer.SetPageSize(values.paper);
    options.PrintIndex = values.printIndex;
    options.PrintMaxColumns = values.maxColumns;
    printer.Refresh();
    return true;
}

void Run(const QString &settingsFile, TPrintOptions &options, const QString &storageFileName,
         const std::function<bool(PageSetUpValues &values)> &dialog)
{
    PagePrinter printer;
    std::unique_ptr<QSettings> settings;
    if (!settingsFile.isEmpty()) {
        settings = std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
        printer.RestoreSettings(*settings);
    }
    // The restored header font may differ from the one the constructor measured.
    printer.Refresh();
    PageSetUpValues values = Read(printer, options, storageFileName);
    if (dialog && dialog(values))
        static_cast<void>(Write(values, printer, options));
    if (settings) {
        printer.SaveSettings(*settings);
        settings->sync();
    }
}

} // namespace PageSetUp
