#pragma once

namespace Platform
{

/** True when the process's standard error goes to a terminal (not a file or a pipe). */
bool standardErrorIsTerminal();

} // namespace Platform
