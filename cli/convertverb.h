#pragma once

#include <QStringList>
#include <QTextStream>

/**
 * The convert verb of vistello-cli: the batch conversion from a terminal,
 * with the batch window's engine and its report.
 */
namespace VistelloCli
{

/** True when arguments (program name first) name the convert verb. */
bool isConvertVerb(const QStringList &arguments);

/**
 * convert FILE|FOLDER... --to EXT [--size WxH|--width N|--height N]
 * [--depth 1|4|8|24 [--palette NAME]] [--recipe FILE] [--output DIR]
 * [--jobs N] [--quality N] [--replace]. Prints each written file on out and
 * the report of the failed ones on err; returns ExitFailure when a file
 * failed, ExitUsage for a bad command line.
 */
int runConvertVerb(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace VistelloCli
