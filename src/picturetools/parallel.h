#pragma once

#include <functional>

namespace PictureTools
{

/**
 * How many threads the picture operations split their rows over: the
 * machine's cores unless set (1 runs everything on the caller's thread).
 */
int threadCount();
void setThreadCount(int threads);

/**
 * Calls work(first, last) on consecutive bands of rows [first, last) that
 * together cover [0, rows), on up to threadCount() threads at once (the
 * caller's among them), and returns when all are done. The bands must not
 * depend on each other, and work must not call forEachRowBand() itself.
 */
void forEachRowBand(int rows, const std::function<void(int first, int last)> &work);

} // namespace PictureTools
