#pragma once

// What the source files of the main window share, and nothing else includes.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMainBrowser)
