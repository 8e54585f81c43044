#pragma once

class QApplication;

/**
 * The program's hints (tool tips): yellow, shown 400 ms after the pointer
 * stops over a control and hidden again 5000 ms after they appeared, in
 * every window of the program.
 */
namespace AppHints
{

constexpr int ShowPauseMs = 400;
constexpr int HidePauseMs = 5000;

/// Sets the hint style, colours and pauses for the whole application.
void install(QApplication &application);

} // namespace AppHints
