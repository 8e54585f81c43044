#pragma once

// What the benchmarks share: the median of their runs, the machine's load
// printed beside each figure, and waiting for a real window to be shown.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace BenchSupport
{

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/** The one-minute load average; -1 where the system does not tell it. */
inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1;
}

/** Shows the window and serves events until the display has exposed it (at most 10 s). */
inline bool showAndWaitExposed(QWidget &window)
{
    window.show();
    QElapsedTimer shown;
    shown.start();
    const auto exposed = [&window] { return window.windowHandle() && window.windowHandle()->isExposed(); };
    while (!exposed() && shown.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return exposed();
}

} // namespace BenchSupport
